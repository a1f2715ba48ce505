#pragma once
// The screens' pictures, decoded by the Windows Imaging Component from the bytes compiled into
// the program, each when first needed, and kept as GDI bitmaps at the size they are drawn.
// Knows nothing of where a picture goes on a screen: the picture box decides that.
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace vcl::win32 {

class WicPictures {
  public:
    // The encoded bytes of a picture by name; empty when there is none. The bytes must stay
    // valid as long as this object (they are the program's own).
    using Source = std::function<std::span<const unsigned char>(const std::string& name)>;

    explicit WicPictures(Source source);
    ~WicPictures();
    WicPictures(const WicPictures&) = delete;
    WicPictures& operator=(const WicPictures&) = delete;

    // The picture's own size in pixels; nothing when it is missing or cannot be decoded (said
    // once on stderr).
    std::optional<SIZE> NativeSize(const std::string& name);
    // The picture as a 32-bit bitmap of width x height, scaled where that is not its own size;
    // null when it cannot be had. The bitmap belongs to this object.
    HBITMAP Rendered(const std::string& name, int width, int height);

  private:
    struct Entry {
        Microsoft::WRL::ComPtr<IWICBitmapSource> decoded;
        UINT width = 0, height = 0;
        HBITMAP bitmap = nullptr;
        int bitmapWidth = 0, bitmapHeight = 0;
    };
    Entry* Find(const std::string& name);
    bool Decode(std::span<const unsigned char> bytes, Entry& entry, std::string& error);

    Source source_;
    bool comStarted_ = false;
    Microsoft::WRL::ComPtr<IWICImagingFactory> factory_;
    std::map<std::string, Entry> entries_;  // a failed picture stays with no decoded source
};

}  // namespace vcl::win32
