// The host and the game modules call the display and its listeners by slot position: these
// tests pin every operation to its position in the table.
#include <gtest/gtest.h>

#include "display/device/D3DSwapChain.h"
#include "display/DisplayD3D9.h"
#include "display/IDisplay.h"
#include "display/ISwapChain.h"
#include "harness/support/SlotProbe.h"

// Callers compiled against this table fetch slot n at n times the pointer size, so slot 18 lies at
// byte 72 in a 32-bit build. An operation inserted after GetUserValue would move IsWindowed from 3
// to 4 and shift everything behind it as well; the first mismatch in the list therefore shows
// where the order changed.
TEST(DisplayInterface, EveryOperationHasItsSlot)
{
    EXPECT_SLOT(IDisplay, GetDevice, 0);
    EXPECT_SLOT(IDisplay, SetUserValue, 1);
    EXPECT_SLOT(IDisplay, GetUserValue, 2);
    EXPECT_SLOT(IDisplay, IsWindowed, 3);
    EXPECT_SLOT(IDisplay, GetWidth, 4);
    EXPECT_SLOT(IDisplay, GetHeight, 5);
    EXPECT_SLOT(IDisplay, SetDisplayMode, 6);
    EXPECT_SLOT(IDisplay, GetRequestedSize, 7);
    EXPECT_SLOT(IDisplay, TranslateMouseMessage, 8);
    EXPECT_SLOT(IDisplay, GetCursorClientPos, 9);
    EXPECT_SLOT(IDisplay, SetCursorClientPos, 10);
    EXPECT_SLOT(IDisplay, TransformPoint, 11);
    EXPECT_SLOT(IDisplay, ClipCursorRect, 12);
    EXPECT_SLOT(IDisplay, CreateFullscreen, 13);
    EXPECT_SLOT(IDisplay, CreateWindowed, 14);
    EXPECT_SLOT(IDisplay, OnWindowResized, 15);
    EXPECT_SLOT(IDisplay, Destroy, 16);
    // This entry holds a position like any other: without it Clear would drop from 18 to 17, and
    // so on down the table.
    EXPECT_SLOT(IDisplay, NotImplemented, 17);
    EXPECT_SLOT(IDisplay, Clear, 18);
    EXPECT_SLOT(IDisplay, QueueClear, 19);
    EXPECT_SLOT(IDisplay, BeginScene, 20);
    EXPECT_SLOT(IDisplay, EndScene, 21);
    EXPECT_SLOT(IDisplay, Present, 22);
    EXPECT_SLOT(IDisplay, CreateSwapChain, 23);
    EXPECT_SLOT(IDisplay, DestroySwapChain, 24);
    // SetClip is a separate operation from SetClipRect in slot 75; the two must not be merged or
    // exchanged.
    EXPECT_SLOT(IDisplay, SetClip, 25);
    EXPECT_SLOT(IDisplay, GetCapsBits, 26);
    EXPECT_SLOT(IDisplay, AddRefTexture, 27);
    EXPECT_SLOT(IDisplay, ReleaseTexture, 28);
    EXPECT_SLOT(IDisplay, CreateTextureFromImage, 29);
    EXPECT_SLOT(IDisplay, ReadTexture, 30);
    EXPECT_SLOT(IDisplay, GetTextureFormat, 31);
    EXPECT_SLOT(IDisplay, CreateTexture, 32);
    EXPECT_SLOT(IDisplay, CopyTexture, 33);
    EXPECT_SLOT(IDisplay, UpdateTexture, 34);
    EXPECT_SLOT(IDisplay, EvictManagedResources, 35);
    EXPECT_SLOT(IDisplay, ConvertImage, 36);
    EXPECT_SLOT(IDisplay, DecodeDXT5, 37);
    EXPECT_SLOT(IDisplay, GetTextureMemory, 38);
    EXPECT_SLOT(IDisplay, ConvertImageFormat, 39);
    EXPECT_SLOT(IDisplay, GetTextureWidth, 40);
    EXPECT_SLOT(IDisplay, GetTextureHeight, 41);
    EXPECT_SLOT(IDisplay, GetTextureSize, 42);
    EXPECT_SLOT(IDisplay, DrawImage, 43);
    EXPECT_SLOT(IDisplay, DrawImageRect, 44);
    EXPECT_SLOT(IDisplay, DrawTexturedQuad, 45);
    EXPECT_SLOT(IDisplay, DrawMultiTexturedQuad, 46);
    EXPECT_SLOT(IDisplay, DrawQuadFan, 47);
    EXPECT_SLOT(IDisplay, DrawTexturedQuads, 48);
    EXPECT_SLOT(IDisplay, DrawLine, 49);
    EXPECT_SLOT(IDisplay, DrawPolygon, 50);
    EXPECT_SLOT(IDisplay, DrawPolygonSolid, 51);
    EXPECT_SLOT(IDisplay, FillRect, 52);
    EXPECT_SLOT(IDisplay, DrawRect, 53);
    // The Windows headers define DrawText as a macro, so the name must expand here in the same way
    // as it does where the interface is declared.
    EXPECT_SLOT(IDisplay, DrawText, 54);
    // Each wide drawing call follows its narrow partner directly. They have names of their own;
    // MSVC groups overloads of one name together in the table, so turning a pair into overloads
    // could change the order.
    EXPECT_SLOT(IDisplay, DrawTextW, 55);
    EXPECT_SLOT(IDisplay, DrawTextBox, 56);
    EXPECT_SLOT(IDisplay, DrawTextBoxW, 57);
    EXPECT_SLOT(IDisplay, DrawRichTextBox, 58);
    EXPECT_SLOT(IDisplay, DrawRichTextBoxW, 59);
    EXPECT_SLOT(IDisplay, QueueCommand, 60);
    EXPECT_SLOT(IDisplay, SetTextColor, 61);
    EXPECT_SLOT(IDisplay, SetFontStyle, 62);
    EXPECT_SLOT(IDisplay, StripMarkup, 63);
    EXPECT_SLOT(IDisplay, StripMarkupW, 64);
    // The pairing differs here: both narrow calls come first, in 65 and 66, then both wide ones in
    // 67 and 68. Sorting them like the drawing calls would exchange WrapText and MeasureTextW.
    EXPECT_SLOT(IDisplay, MeasureText, 65);
    EXPECT_SLOT(IDisplay, WrapText, 66);
    EXPECT_SLOT(IDisplay, MeasureTextW, 67);
    EXPECT_SLOT(IDisplay, WrapTextW, 68);
    EXPECT_SLOT(IDisplay, GetTextColor, 69);
    EXPECT_SLOT(IDisplay, SetOrigin, 70);
    EXPECT_SLOT(IDisplay, SetScale, 71);
    EXPECT_SLOT(IDisplay, SetRotation, 72);
    EXPECT_SLOT(IDisplay, Flush, 73);
    EXPECT_SLOT(IDisplay, SetLinearFilter, 74);
    EXPECT_SLOT(IDisplay, SetClipRect, 75);
    EXPECT_SLOT(IDisplay, GetClipRect, 76);
    EXPECT_SLOT(IDisplay, EnableClip, 77);
    EXPECT_SLOT(IDisplay, IsClipEnabled, 78);
    EXPECT_SLOT(IDisplay, PushClip, 79);
    EXPECT_SLOT(IDisplay, PopClip, 80);
    EXPECT_SLOT(IDisplay, PushClipIntersect, 81);
    EXPECT_SLOT(IDisplay, GetDisplayKind, 82);
    // The queued form stands apart from SetRenderTarget in slot 86, unlike Clear and QueueClear,
    // which are neighbours.
    EXPECT_SLOT(IDisplay, QueueSetRenderTarget, 83);
    EXPECT_SLOT(IDisplay, GetRenderTarget, 84);
    EXPECT_SLOT(IDisplay, ReadBackRenderTarget, 85);
    EXPECT_SLOT(IDisplay, SetRenderTarget, 86);
    EXPECT_SLOT(IDisplay, BeginBoundsTracking, 87);
    EXPECT_SLOT(IDisplay, EndBoundsTracking, 88);
    EXPECT_SLOT(IDisplay, Suspend, 89);
    EXPECT_SLOT(IDisplay, Resume, 90);
    EXPECT_SLOT(IDisplay, IsSuspended, 91);
    EXPECT_SLOT(IDisplay, AddEventListener, 92);
    EXPECT_SLOT(IDisplay, RemoveEventListener, 93);
    EXPECT_SLOT(IDisplay, CaptureBackBuffer, 94);
    // The last slot of the interface, which makes 96 in all. An operation added after it would
    // take slot 96 and push the display's own additions back by one.
    EXPECT_SLOT(IDisplay, DrawTriangles, 95);
}

TEST(DisplayInterface, TheDisplayAppendsItsOwnSlotsAfterTheInterface)
{
    // Checking the last inherited operation again through the class shows that the class's own
    // virtual functions have not moved the interface part.
    EXPECT_SLOT(CDisplayD3D9, DrawTriangles, 95);
    EXPECT_SLOT(CDisplayD3D9, DrawTextOutlined, 96);
    EXPECT_SLOT(CDisplayD3D9, DrawTextOutlinedW, 97);
}

TEST(DisplayInterface, ListenerSlots)
{
    // These notifications take no arguments and return nothing, so exchanging two of them would
    // still compile, and a caller would then signal a reset where it meant a loss.
    EXPECT_SLOT(IDisplayEventListener, OnDeviceReset, 0);
    EXPECT_SLOT(IDisplayEventListener, OnDeviceLost, 1);
    EXPECT_SLOT(IDisplayEventListener, OnDrawOverlay, 2);
    EXPECT_SLOT(IDisplayEventListener, OnEndScene, 3);
    EXPECT_SLOT(IDisplayEventListener, OnBeginOverlay, 4);
    EXPECT_SLOT(IDisplayCommand, Execute, 0);
}

TEST(DisplayInterface, HasNoDestructorSlots)
{
    // A virtual destructor would take table space of its own and shift whatever is declared after
    // it. Without one, deleting an implementation through an interface pointer is undefined
    // behaviour, so objects have to be destroyed through their concrete type.
    EXPECT_FALSE(std::has_virtual_destructor<IDisplay>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IDisplayEventListener>::value);
    EXPECT_EQ(sizeof(void*), sizeof(IDisplay));  // the table pointer alone: no data members
}

TEST(DisplayInterface, SwapChainSlots)
{
    EXPECT_SLOT(ISwapChain, BeginRender, 0);
    EXPECT_SLOT(ISwapChain, EndRender, 1);
    EXPECT_SLOT(ISwapChain, Restore, 2);
    EXPECT_SLOT(ISwapChain, OnWindowResized, 3);
    EXPECT_SLOT(ISwapChain, Resize, 4);
    EXPECT_SLOT(ISwapChain, GetSize, 5);
    EXPECT_SLOT(ISwapChain, SaveScreenshot, 6);
    // As with the display, a destructor in the interface itself would add to the seven slots that
    // callers count on.
    EXPECT_FALSE(std::has_virtual_destructor<ISwapChain>::value);
    EXPECT_EQ(sizeof(void*), sizeof(ISwapChain));
    // The display deletes its chains through the destructor that follows the seven slots.
    EXPECT_SLOT(CD3DSwapChain, SaveScreenshot, 6);
    // The trait tells only that the destructor is virtual, not where it sits. The check that
    // SaveScreenshot is still in slot 6 of the class is what shows that it was not placed ahead of
    // the interface's operations.
    EXPECT_TRUE(std::has_virtual_destructor<CD3DSwapChain>::value);
}
