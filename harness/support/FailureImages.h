#pragma once
// Pictures of failed pixel comparisons. A failing PixelNear or ImageNear writes the image it
// looked at (and ImageNear the expected one beside it) as PNG files into the failure folder,
// "test-failures" below the working directory of the test (build/bin), named after the test,
// and its message says where they are.
#include <gtest/gtest.h>

#include <string>

#include "harness/support/D3DTestSupport.h"

namespace harness {

// PNG, 8 bits a channel; alpha is kept unless every pixel has alpha 0 (an X8R8G8B8 surface),
// which is written opaque. False when the file cannot be written.
bool WritePng(const CpuImage& image, const std::wstring& path);

// Where failure images go; empty restores the default. The folder is made when needed.
void SetFailureImageFolder(const std::wstring& folder);
std::wstring FailureImageFolder();

// Writes the image for the running test as "<suite>.<test>.<n>.<role>.png" and gives a text
// naming the file (the Unix path too under Wine). The same pixels in one test are written
// once. An empty text when nothing could be written.
std::string SaveFailureImage(const CpuImage& image, const char* role);

// Whole images of one size, every pixel within the tolerance; on failure both are written.
::testing::AssertionResult ImageNear(const CpuImage& actual, const CpuImage& expected,
                                     int tolerance = 2, bool ignoreAlpha = false);

} // namespace harness
