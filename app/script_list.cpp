// Every script class of the game, by name, for the scene loader: the shell's and
// the ads' own, then each recipe's list.
#include "app/script_list.h"

#include "ads/ad_overlay.h"
#include "ads/ads_calling_script.h"
#include "ads/concent_and_policy.h"
#include "ads/mob_ads_network.h"
#include "platform/ui/button_call.h"
#include "recipes/apple_pie/scripts.h"
#include "recipes/baklava/scripts.h"
#include "recipes/creme_brulee/scripts.h"
#include "recipes/gulab_jamun/scripts.h"
#include "recipes/pavlova/scripts.h"
#include "recipes/sweet_mochi/scripts.h"
#include "shell/levels/level_controller.h"
#include "shell/navigation/back_button_script.h"
#include "shell/navigation/go_to_next_scene_direct.h"
#include "shell/navigation/go_to_next_scene_script.h"
#include "shell/navigation/loading_scene.h"
#include "shell/navigation/my_loading_scene.h"
#include "shell/navigation/screen_fader.h"
#include "shell/navigation/splash_controller.h"
#include "shell/scenes/exit_pop_up.h"
#include "shell/scenes/main_scene.h"
#include "shell/scenes/map_scene.h"
#include "shell/scenes/openning_scene.h"
#include "shell/scenes/privacy_policy.h"
#include "shell/scenes/recepie_book.h"
#include "shell/scenes/settings_panel.h"
#include "shell/services/screen_recorder.h"
#include "shell/services/sound_manager.h"

namespace ss {

// Fills the one registry through which a scene file's script class names are resolved. Each class
// is passed as a template argument, so its header has to be included above. Registration has to
// come before loading a scene that names the class, so call this before the first scene load. A
// new shell or ads script needs both its include and a line here.
void RegisterGameScripts(ScriptRegistry& r) {
  r.Register<SoundManager>();
  r.Register<TemplateScripts>();
  r.Register<ButtonCall>();
  r.Register<GoToNextSceneDirect>();
  r.Register<GoToNextSceneScript>();
  r.Register<ScreenFader>();
  r.Register<SplashController>();
  r.Register<BackButtonScript>();
  r.Register<LoadingScene>();
  r.Register<MyLoadingScene>();
  r.Register<MainScene>();
  r.Register<PrivacyPolicy>();
  r.Register<ExitPopUp>();
  r.Register<OpenningScene>();
  r.Register<MapScene>();
  r.Register<ScreenRecorder>();
  r.Register<RecepieBook>();
  r.Register<SettingsPanel>();
  r.Register<MobAdsNetwork>();
  r.Register<AdOverlay>();
  r.Register<ConcentAndPolicy>();
  r.Register<AdsCallingScript>();
  // Each recipe keeps its own list behind a function that takes the same registry. A script added
  // to an existing recipe therefore belongs in that recipe's list, while a new recipe needs its
  // header included above and a call here.
  RegisterPavlovaScripts(r);
  RegisterSweetMochiScripts(r);
  RegisterGulabJamunScripts(r);
  RegisterBaklavaScripts(r);
  RegisterCremeBruleeScripts(r);
  RegisterApplePieScripts(r);
}

}  // namespace ss
