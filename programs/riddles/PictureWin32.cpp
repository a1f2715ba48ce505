// Pictures on Windows, by the Windows Imaging Component alone (as the quiz shows them, see
// ui/win32/Pictures.cpp): its JPEG and PNG decoders, its scaler and its JPEG encoder.
#include <windows.h>

#include <objbase.h>
#include <propidl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdio>
#include <stdexcept>

#include "core/formats/RiddleSet.h"
#include "programs/riddles/Picture.h"

namespace erudion::riddles {

using Microsoft::WRL::ComPtr;

namespace {

constexpr float kJpegQuality = 0.90f;

// COM for the calling thread, for as long as a function needs the factory. A thread that is
// a single-threaded apartment already (a test's) keeps it.
class Com {
  public:
    Com() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(&factory_));
        if (!factory_) throw std::runtime_error("the Windows Imaging Component is missing");
    }
    ~Com() {
        factory_.Reset();
        if (started_) CoUninitialize();
    }
    IWICImagingFactory* Factory() const { return factory_.Get(); }

  private:
    bool started_;
    ComPtr<IWICImagingFactory> factory_;
};

std::string ErrorText(HRESULT hr) {
    char text[32];
    std::snprintf(text, sizeof text, "ошибка 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

struct Opened {
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    GUID container{};
};

// The decoder and first frame of `bytes`; `hr` says why there is none.
Opened Open(IWICImagingFactory* factory, std::span<const std::uint8_t> bytes, HRESULT& hr) {
    Opened opened;
    ComPtr<IWICStream> stream;
    hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                              &opened.decoder);
    if (SUCCEEDED(hr)) hr = opened.decoder->GetContainerFormat(&opened.container);
    if (SUCCEEDED(hr)) hr = opened.decoder->GetFrame(0, &opened.frame);
    return opened;
}

// The Exif orientation of a JPEG frame (1 when it has none) as WIC's flip and rotation.
// Orientations 5 and 7 turn and mirror: WIC turns first, then mirrors.
WICBitmapTransformOptions Orientation(IWICBitmapFrameDecode* frame) {
    ComPtr<IWICMetadataQueryReader> reader;
    if (FAILED(frame->GetMetadataQueryReader(&reader))) return WICBitmapTransformRotate0;
    PROPVARIANT value;
    PropVariantInit(&value);
    int orientation = 1;
    if (SUCCEEDED(reader->GetMetadataByName(L"/app1/ifd/{ushort=274}", &value)) &&
        value.vt == VT_UI2)
        orientation = value.uiVal;
    PropVariantClear(&value);
    switch (orientation) {
        case 2:
            return WICBitmapTransformFlipHorizontal;
        case 3:
            return WICBitmapTransformRotate180;
        case 4:
            return WICBitmapTransformFlipVertical;
        case 5:
            return WICBitmapTransformOptions(WICBitmapTransformRotate90 |
                                             WICBitmapTransformFlipHorizontal);
        case 6:
            return WICBitmapTransformRotate90;
        case 7:
            return WICBitmapTransformOptions(WICBitmapTransformRotate270 |
                                             WICBitmapTransformFlipHorizontal);
        case 8:
            return WICBitmapTransformRotate270;
        default:
            return WICBitmapTransformRotate0;
    }
}

}  // namespace

std::variant<Image, PictureError> DecodePicture(std::span<const std::uint8_t> bytes) {
    Com com;
    IWICImagingFactory* factory = com.Factory();
    HRESULT hr = S_OK;
    Opened opened = Open(factory, bytes, hr);
    if (!opened.decoder)
        return PictureError{PictureError::Kind::NotJpegOrPng, bytes.empty() ? "" : ErrorText(hr)};
    const bool jpeg = opened.container == GUID_ContainerFormatJpeg;
    if (!jpeg && opened.container != GUID_ContainerFormatPng)
        return PictureError{PictureError::Kind::NotJpegOrPng, "другой формат"};
    if (FAILED(hr)) return PictureError{PictureError::Kind::Broken, ErrorText(hr)};

    ComPtr<IWICBitmapSource> source = opened.frame;
    if (jpeg) {
        const WICBitmapTransformOptions turn = Orientation(opened.frame.Get());
        ComPtr<IWICBitmapFlipRotator> rotator;
        if (turn != WICBitmapTransformRotate0 &&
            SUCCEEDED(factory->CreateBitmapFlipRotator(&rotator)) &&
            SUCCEEDED(rotator->Initialize(source.Get(), turn)))
            source = rotator;
    }
    // Premultiplied BGRA: a transparent pixel's colour is already scaled by its opacity, so
    // laying it on white is adding white's share.
    ComPtr<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(source.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
    if (SUCCEEDED(hr) && (width == 0 || height == 0)) hr = E_FAIL;
    std::vector<std::uint8_t> bgra;
    if (SUCCEEDED(hr)) {
        bgra.resize(std::size_t(width) * height * 4);
        hr = converter->CopyPixels(nullptr, width * 4, UINT(bgra.size()), bgra.data());
    }
    if (FAILED(hr)) return PictureError{PictureError::Kind::Broken, ErrorText(hr)};

    Image image{int(width), int(height),
                std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    for (std::size_t i = 0, pixels = std::size_t(width) * height; i < pixels; ++i) {
        const std::uint8_t* in = &bgra[i * 4];
        std::uint8_t* out = &image.rgb[i * 3];
        const int white = 255 - in[3];
        out[0] = std::uint8_t(in[2] + white);
        out[1] = std::uint8_t(in[1] + white);
        out[2] = std::uint8_t(in[0] + white);
    }
    return image;
}

std::variant<PictureSize, PictureError> DecodeSetPicture(std::span<const std::uint8_t> bytes) {
    Com com;
    HRESULT hr = S_OK;
    Opened opened = Open(com.Factory(), bytes, hr);
    // A file that starts as every JPEG file does but has no decoder (WIC finds none for one cut
    // short before its first frame) is a damaged JPEG, not another format.
    const bool startsAsJpeg =
        bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!opened.decoder && startsAsJpeg)
        return PictureError{PictureError::Kind::Broken, ErrorText(FAILED(hr) ? hr : E_FAIL)};
    if (!opened.decoder || opened.container != GUID_ContainerFormatJpeg)
        return PictureError{PictureError::Kind::NotJpegOrPng, "не JPEG"};
    // Larger than the box: refused from the frame's size, before any pixel is decoded, as the
    // quiz refuses it.
    UINT declaredWidth = 0, declaredHeight = 0;
    if (SUCCEEDED(hr)) hr = opened.frame->GetSize(&declaredWidth, &declaredHeight);
    if (SUCCEEDED(hr))
        if (std::string tooLarge = RiddlePictureSizeComplaint(declaredWidth, declaredHeight);
            !tooLarge.empty())
            return PictureError{PictureError::Kind::TooLarge, std::move(tooLarge)};
    // Decoded whole, as the quiz decodes it: a cut-off file fails here, not on a stage screen.
    ComPtr<IWICFormatConverter> converter;
    if (SUCCEEDED(hr)) hr = com.Factory()->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(opened.frame.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = converter->GetSize(&width, &height);
    if (SUCCEEDED(hr) && (width == 0 || height == 0)) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
        hr = converter->CopyPixels(nullptr, width * 4, UINT(pixels.size()), pixels.data());
    }
    if (FAILED(hr)) return PictureError{PictureError::Kind::Broken, ErrorText(hr)};
    return PictureSize{int(width), int(height)};
}

Image Scaled(const Image& image, int width, int height) {
    Com com;
    ComPtr<IWICBitmap> source;
    ComPtr<IWICBitmapScaler> scaler;
    Image out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    const HRESULT hr = [&] {
        HRESULT r = com.Factory()->CreateBitmapFromMemory(
            UINT(image.width), UINT(image.height), GUID_WICPixelFormat24bppRGB,
            UINT(image.width) * 3, UINT(image.rgb.size()), const_cast<BYTE*>(image.rgb.data()),
            &source);
        if (SUCCEEDED(r)) r = com.Factory()->CreateBitmapScaler(&scaler);
        // Fant: every source pixel a result pixel covers has its share, as a photo needs
        // when it is made a fifth of its size.
        if (SUCCEEDED(r))
            r = scaler->Initialize(source.Get(), UINT(width), UINT(height),
                                   WICBitmapInterpolationModeFant);
        if (SUCCEEDED(r))
            r = scaler->CopyPixels(nullptr, UINT(width) * 3, UINT(out.rgb.size()), out.rgb.data());
        return r;
    }();
    if (FAILED(hr)) throw std::runtime_error("WIC cannot scale a picture: " + ErrorText(hr));
    return out;
}

std::vector<std::uint8_t> EncodePicture(const Image& image, PictureFormat format) {
    Com com;
    IWICImagingFactory* factory = com.Factory();
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    const bool jpeg = format == PictureFormat::Jpeg;
    // The encoders take BGR.
    std::vector<std::uint8_t> bgr(image.rgb.size());
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        bgr[i] = image.rgb[i + 2];
        bgr[i + 1] = image.rgb[i + 1];
        bgr[i + 2] = image.rgb[i];
    }
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (SUCCEEDED(hr))
        hr = factory->CreateEncoder(jpeg ? GUID_ContainerFormatJpeg : GUID_ContainerFormatPng,
                                    nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, &options);
    if (SUCCEEDED(hr) && jpeg) {
        // The JPEG encoder writes baseline, Huffman-coded JPEG with 4:2:0 colour by default;
        // only the quality is chosen here.
        PROPBAG2 name{};
        name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R4;
        value.fltVal = kJpegQuality;
        hr = options->Write(1, &name, &value);
    }
    if (SUCCEEDED(hr)) hr = frame->Initialize(options.Get());
    if (SUCCEEDED(hr)) hr = frame->SetSize(UINT(image.width), UINT(image.height));
    WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&pixelFormat);
    if (SUCCEEDED(hr) && pixelFormat != GUID_WICPixelFormat24bppBGR) hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(UINT(image.height), UINT(image.width) * 3, UINT(bgr.size()),
                                bgr.data());
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    STATSTG stat{};
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<std::uint8_t> bytes;
    if (SUCCEEDED(hr)) {
        bytes.resize(std::size_t(stat.cbSize.QuadPart));
        const LARGE_INTEGER start{};
        ULONG read = 0;
        hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr)) hr = stream->Read(bytes.data(), ULONG(bytes.size()), &read);
        if (SUCCEEDED(hr) && read != bytes.size()) hr = E_FAIL;
    }
    if (FAILED(hr)) throw std::runtime_error("WIC cannot write a picture: " + ErrorText(hr));
    return bytes;
}

}  // namespace erudion::riddles
