// Every screen on the desktop it is shown on, which may be smaller than the screen at the
// system's dpi (a school laptop's 1366 x 768 at 125 or 150 %): a window, frame and all, that does
// not fit the work area is laid out at a lower dpi, controls, fonts and picture together, until it
// fits, and centred; one that fits is laid out at the system's dpi. Runs on any desktop (on the
// tests' usual one every screen fits); fit.sh runs it at each size and dpi of its table. With
// FIT_SHOTS set (a folder), each screen's window and the whole desktop are kept there as pictures,
// taken from the screen as it shows them.
#include <gtest/gtest.h>
#include <wincodec.h>

#include <cstdlib>
#include <string>

#include "Win32Quiz.h"

namespace erudion::win32test {
namespace {

std::string Text(const RECT& r) {
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
           std::to_string(r.left) + "+" + std::to_string(r.top);
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT InParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }

// Releases a COM object at the end of its scope.
template <class T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// The screen's pixels inside `area` (screen coordinates), as a PNG file at `path`; what failed,
// if anything.
std::string SaveShot(const RECT& area, const std::wstring& path) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ before = SelectObject(memory, bitmap);
    const bool copied =
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, before);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::string failed = copied ? "" : "BitBlt";
    Held<IWICImagingFactory> factory;
    Held<IWICBitmap> pixels;
    Held<IWICStream> stream;
    Held<IWICBitmapEncoder> encoder;
    Held<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (failed.empty() && FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                                  CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory.p))))
        failed = "the imaging factory";
    else if (failed.empty() && FAILED(factory->CreateBitmapFromHBITMAP(
                                   bitmap, nullptr, WICBitmapIgnoreAlpha, &pixels.p)))
        failed = "CreateBitmapFromHBITMAP";
    else if (failed.empty() &&
             (FAILED(factory->CreateStream(&stream.p)) ||
              FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))))
        failed = "the file";
    else if (failed.empty() &&
             (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) ||
              FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
              FAILED(encoder->CreateNewFrame(&frame.p, nullptr)) ||
              FAILED(frame->Initialize(nullptr)) || FAILED(frame->SetSize(width, height)) ||
              FAILED(frame->SetPixelFormat(&format)) ||
              FAILED(frame->WriteSource(pixels.p, nullptr)) || FAILED(frame->Commit()) ||
              FAILED(encoder->Commit())))
        failed = "the PNG encoder";
    DeleteObject(bitmap);
    return failed;
}

TEST(FittedScreens, EveryScreenAndEveryControlStandInsideTheWorkArea) {
    Win32Quiz q;
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const wchar_t* shots = _wgetenv(L"FIT_SHOTS");
    if (shots) CreateDirectoryW(shots, nullptr);
    for (vcl::TForm* form : q.app.Forms()) {
        const std::string name = form->Name();
        q.Show(*form);
        HWND window = q.Window(*form);
        ASSERT_TRUE(window && IsWindowVisible(window)) << name;
        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        EXPECT_TRUE(Inside(outer, work))
            << name << ": frame " << Text(outer) << ", work area " << Text(work);
        const int frameX = (outer.right - outer.left) - client.right;
        const int frameY = (outer.bottom - outer.top) - client.bottom;
        // Centred, to the pixel.
        EXPECT_LE(std::abs((outer.left - work.left) - (work.right - outer.right)), 1) << name;
        EXPECT_LE(std::abs((outer.top - work.top) - (work.bottom - outer.bottom)), 1) << name;

        const int width = Scaled(form->ClientWidth(), dpi),
                  height = Scaled(form->ClientHeight(), dpi);
        const bool fits =
            width + frameX <= work.right - work.left && height + frameY <= work.bottom - work.top;
        // The dpi the screen is laid out at, as its height tells it.
        const double scale = double(client.bottom) / form->ClientHeight();
        if (fits) {
            EXPECT_EQ(client.right, width) << name << " fits, yet is laid out at another size";
            EXPECT_EQ(client.bottom, height) << name << " fits, yet is laid out at another size";
        } else {
            EXPECT_LT(scale * 96, dpi) << name;
            EXPECT_NEAR(client.right, form->ClientWidth() * scale, 2) << name;
            EXPECT_TRUE(outer.right - outer.left >= (work.right - work.left) * 98 / 100 ||
                        outer.bottom - outer.top >= (work.bottom - work.top) * 98 / 100)
                << name << ": frame " << Text(outer) << ", work area " << Text(work);
        }
        for (const auto& control : form->Controls()) {
            HWND widget = q.Widget(*control);
            if (!widget) continue;
            const std::string what = name + "." + control->Name();
            const RECT at = InParent(widget);
            EXPECT_TRUE(IsWindowVisible(widget)) << what;
            const vcl::TRect& r = control->Bounds();
            // A combo box's window holds its list too, below the box.
            if (!dynamic_cast<vcl::TComboBox*>(control.get())) {
                EXPECT_TRUE(Inside(at, client))
                    << what << " at " << Text(at) << " in a client area of " << Text(client);
            }
            if (fits) {
                EXPECT_EQ(at.left, Scaled(r.Left, dpi)) << what;
                EXPECT_EQ(at.top, Scaled(r.Top, dpi)) << what;
            } else {
                EXPECT_NEAR(at.left, r.Left * scale, 2) << what;
                EXPECT_NEAR(at.top, r.Top * scale, 2) << what;
                EXPECT_LE(at.bottom, client.bottom) << what;
            }
        }
        if (shots) {
            Wait(q.backend, 200);  // painted
            const std::wstring stem =
                std::wstring(shots) + L"\\" + std::wstring(name.begin(), name.end());
            EXPECT_EQ(SaveShot(outer, stem + L".png"), "") << name;
            const RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            EXPECT_EQ(SaveShot(desktop, stem + L"-desktop.png"), "") << name;
        }
        form->Hide();
        Wait(q.backend, 20);
    }
}

}  // namespace
}  // namespace erudion::win32test
