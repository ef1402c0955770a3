// Every script class of the game, by name, for the scene loader.
#include "ads/ad_overlay.h"
#include "ads/ads_calling_script.h"
#include "ads/concent_and_policy.h"
#include "ads/mob_ads_network.h"
#include "platform/scene/script_registry.h"
#include "recipes/baklava/Baklava_1.h"
#include "recipes/baklava/Baklava_2.h"
#include "recipes/baklava/Baklava_3.h"
#include "recipes/baklava/Baklava_4.h"
#include "recipes/pavlova/FadeInWhilePlaying.h"
#include "recipes/pavlova/PavlovaCakeMaking_1.h"
#include "recipes/pavlova/PavlovaCakeMaking_2.h"
#include "recipes/pavlova/PavlovaCakeMaking_3.h"
#include "recipes/pavlova/PavlovaCakeMaking_4.h"
#include "shell/back_button_script.h"
#include "shell/button_call.h"
#include "shell/exit_pop_up.h"
#include "shell/go_to_next_scene_direct.h"
#include "shell/go_to_next_scene_script.h"
#include "shell/level_controller.h"
#include "shell/loading_scene.h"
#include "shell/main_scene.h"
#include "shell/map_scene.h"
#include "shell/my_loading_scene.h"
#include "shell/openning_scene.h"
#include "shell/privacy_policy.h"
#include "shell/recepie_book.h"
#include "shell/screen_recorder.h"
#include "shell/screen_fader.h"
#include "shell/sound_manager.h"
#include "shell/splash_controller.h"

namespace ss {

// Hands the registry one class per line, each given as a template argument, so its full definition
// has to be included above. A new script therefore needs both its header and a line here. The
// calls take nothing from one another; they only share the registry passed in.
void RegisterGameScripts(ScriptRegistry& r) {
  // No manager is made here: `instance` is set in Awake, once a scene has a SoundManager
  // component.
  r.Register<SoundManager>();
  r.Register<TemplateScripts>();
  r.Register<Baklava_1>();
  r.Register<Baklava_2>();
  r.Register<Baklava_3>();
  r.Register<Baklava_4>();
  r.Register<FadeInWhilePlaying>();
  r.Register<PavlovaCakeMaking_1>();
  r.Register<PavlovaCakeMaking_2>();
  r.Register<PavlovaCakeMaking_3>();
  r.Register<PavlovaCakeMaking_4>();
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
  // Registered under its own type; its base LevelController has no line in this list.
  r.Register<OpenningScene>();
  r.Register<MapScene>();
  r.Register<ScreenRecorder>();
  // The class is spelled RecepieBook, but the scene that ScreenRecorder loads is "ReceipeBook";
  // changing one spelling to match the other would break the lookup by name.
  r.Register<RecepieBook>();
  r.Register<MobAdsNetwork>();
  r.Register<AdOverlay>();
  r.Register<ConcentAndPolicy>();
  r.Register<AdsCallingScript>();
}

}  // namespace ss
