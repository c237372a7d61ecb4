#pragma once
// A texture of the global pool; 0 is no texture (and the back buffer for render targets).
typedef int TextureHandle;
