// PNG encoding. Pictures that go into the main archive use stored deflate
// blocks written here, so their bytes do not depend on the zlib release;
// loose files may use zlib's compression.
#pragma once

#include <cstdint>
#include <vector>

enum class png_kind { grey16, rgb, rgba };

// samples: 8-bit channels, or for grey16 two bytes per sample, high first.
std::vector<uint8_t> png_encode(const std::vector<uint8_t>& samples, int w, int h,
                                png_kind kind, bool compress);
