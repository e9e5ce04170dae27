#pragma once

// What a bitmap holds, as 0x00RRGGBB, row by row from the top: read the way each
// platform's bitmap is read, for the tests that both platforms share.

#include "platform/graphics.h"

#include <cstdint>
#include <vector>

std::vector<std::uint32_t> FramePixels(TBitmap& Bitmap);

// The same into Out, whose memory serves again from call to call: a test that reads
// thousands of frames makes no memory anew for each (under Wine, most of its time).
void ReadFramePixels(TBitmap& Bitmap, std::vector<std::uint32_t>& Out);
