#pragma once
// Software decoders of the DXT1, DXT3 and DXT5 block formats, for adapters without them.
// Each decodes a record of its own format into a new malloc'd buffer of A8R8G8B8 pixels,
// padW x padH with padW and padH the width and height rounded up to multiples of 4, rows
// following each other directly. The caller frees the buffer with free().
// False, with *out null, for a null argument, a record of another format or one that is not
// sound (IsRawImageSound: a pitch other than the format's own, say), or a failed allocation.
#include "RawImage.h"

bool DecompressDXT1(const RawImage* image, uint32_t** out);
bool DecompressDXT3(const RawImage* image, uint32_t** out);
bool DecompressDXT5(const RawImage* image, uint32_t** out);
