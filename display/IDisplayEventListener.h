#pragma once
// What the display tells its listeners. Listeners outside this library are called by position,
// so the order is fixed; there is no destructor slot.

class IDisplayEventListener {
public:
    virtual void OnDeviceReset() = 0;   // 0: after a successful reset, the device usable again
    virtual void OnDeviceLost() = 0;    // 1: before every reset; default-pool handles are gone
    virtual void OnDrawOverlay() = 0;   // 2: inside EndScene with overlays, after OnBeginOverlay
    virtual void OnEndScene() = 0;      // 3: after the device's EndScene, whatever it returned
    virtual void OnBeginOverlay() = 0;  // 4: first inside EndScene with overlays

protected:
    ~IDisplayEventListener() = default;
};
