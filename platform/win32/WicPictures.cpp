/*
 * Turns encoded pictures, looked up by name, into 32-bit GDI bitmaps. NativeSize and Rendered both
 * go through Find, which on the first request for a name gets the bytes from the source, has
 * Decode unpack them and stores the outcome in entries_, failures included. Rendered then scales
 * the decoded pixels and keeps one bitmap per picture, that of the last size it made. COM has to
 * be started before the factory is created and stay up until the COM pointers are released.
 */
#include "platform/win32/WicPictures.h"

#include <cstdio>

namespace vcl::win32 {

using Microsoft::WRL::ComPtr;

WicPictures::WicPictures(Source source) : source_(std::move(source)) {
    // The program's thread is a single-threaded apartment; a test's may already be one.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, for a thread already initialised in this mode, counts as success and needs its own
    // CoUninitialize; a failed call must not be balanced.
    comStarted_ = SUCCEEDED(com);
    // The first factory: present from Windows 7 on (the newer one needs Windows 8).
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory_))))
        std::fprintf(stderr, "erudion: the Windows Imaging Component is not available\n");
}

WicPictures::~WicPictures() {
    for (auto& [name, entry] : entries_)
        if (entry.bitmap) DeleteObject(entry.bitmap);
    // Members are destroyed only after this body, so the COM pointers are released by hand here,
    // ahead of CoUninitialize.
    entries_.clear();
    factory_.Reset();
    if (comStarted_) CoUninitialize();
}

bool WicPictures::Decode(std::span<const unsigned char> bytes, Entry& entry, std::string& error) {
    if (!factory_) {
        error = "no decoder";
        return false;
    }
    if (bytes.empty()) {
        error = "missing";
        return false;
    }
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    ComPtr<IWICBitmap> bitmap;
    HRESULT hr = factory_->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (SUCCEEDED(hr))
        hr = factory_->CreateDecoderFromStream(stream.Get(), nullptr,
                                               WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr)) hr = factory_->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
    // Decoded once, here, and kept: the stream is only read now.
    if (SUCCEEDED(hr))
        hr = factory_->CreateBitmapFromSource(converter.Get(), WICBitmapCacheOnLoad, &bitmap);
    if (SUCCEEDED(hr)) hr = bitmap->GetSize(&entry.width, &entry.height);
    // An empty picture fails too, even with a successful hr; the message then reads error
    // 0x00000000.
    if (FAILED(hr) || entry.width == 0 || entry.height == 0) {
        char code[32];
        std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(hr));
        error = code;
        return false;
    }
    entry.decoded = bitmap;
    return true;
}

WicPictures::Entry* WicPictures::Find(const std::string& name) {
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        Entry entry;
        std::string error;
        if (!Decode(source_ ? source_(name) : std::span<const unsigned char>{}, entry, error))
            std::fprintf(stderr, "erudion: picture %s cannot be shown: %s\n", name.c_str(),
                         error.c_str());
        found = entries_.emplace(name, std::move(entry)).first;
    }
    // Map nodes do not move, so the pointer stays good while other pictures are added.
    return found->second.decoded ? &found->second : nullptr;
}

std::optional<SIZE> WicPictures::NativeSize(const std::string& name) {
    Entry* entry = Find(name);
    if (!entry) return std::nullopt;
    return SIZE{LONG(entry->width), LONG(entry->height)};
}

HBITMAP WicPictures::Rendered(const std::string& name, int width, int height) {
    Entry* entry = Find(name);
    if (!entry || width <= 0 || height <= 0) return nullptr;
    if (entry->bitmap && entry->bitmapWidth == width && entry->bitmapHeight == height)
        return entry->bitmap;

    ComPtr<IWICBitmapSource> source = entry->decoded;
    if (UINT(width) != entry->width || UINT(height) != entry->height) {
        ComPtr<IWICBitmapScaler> scaler;
        // From here on a failure returns the previous bitmap, which may have another size, or null
        // if there was none.
        if (FAILED(factory_->CreateBitmapScaler(&scaler)) ||
            FAILED(scaler->Initialize(entry->decoded.Get(), UINT(width), UINT(height),
                                      WICBitmapInterpolationModeFant)))
            return entry->bitmap;
        source = scaler;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as WIC hands them out
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return entry->bitmap;
    // Four bytes a pixel keeps rows on the 4-byte boundary a DIB needs, without padding: a width
    // of 101 gives 404.
    const UINT stride = UINT(width) * 4;
    if (FAILED(
            source->CopyPixels(nullptr, stride, stride * UINT(height), static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        return entry->bitmap;
    }
    // The old bitmap goes only once the new one is filled. Handles returned earlier for this
    // picture die here, so callers must not keep one across a request for another size.
    if (entry->bitmap) DeleteObject(entry->bitmap);
    entry->bitmap = bitmap;
    entry->bitmapWidth = width;
    entry->bitmapHeight = height;
    return bitmap;
}

}  // namespace vcl::win32
