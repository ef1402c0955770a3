// PNG and JPEG encoding and decoding through SDL2_image, on RGBA rows (top to
// bottom, 4 bytes a pixel). These back HostServices::encodeImage/decodeImage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ss::host {

// format is "png" or "jpg"/"jpeg"; quality 1..100 (JPEG only).
bool EncodeImage(const std::vector<uint8_t>& rgba, int width, int height, const std::string& format, int quality,
                 std::vector<uint8_t>* encoded, std::string* error = nullptr);
bool DecodeImage(const std::vector<uint8_t>& encoded, std::vector<uint8_t>* rgba, int* width, int* height,
                 std::string* error = nullptr);

}  // namespace ss::host
