// Pictures other than PNG, PPM and BMP come through the Windows Imaging
// Component, the system's own reader, as Qt's reader serves on Linux. The
// bytes were read once already; WIC decodes them from memory.
#include "cli/win32/WicImageReader.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <limits>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// Holds one COM reference and releases it at the end of the scope. operator& exposes the raw
// pointer for a creating call to fill and releases nothing first, so fill each ComPtr once and do
// not copy it.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

struct ComApartment {
  HRESULT result = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ~ComApartment() {
    // Each successful CoInitializeEx needs its own CoUninitialize, S_FALSE (already initialised)
    // included. A failure, such as a thread already in another apartment mode, must not be
    // balanced.
    if (SUCCEEDED(result)) ::CoUninitialize();
  }
};

[[noreturn]] void Refuse(const std::string& name, const char* what, HRESULT result) {
  char code[32];
  std::snprintf(code, sizeof code, " (error 0x%08lx)", static_cast<unsigned long>(result));
  throw Exception("Cannot read image " + name + ": " + what + code);
}

}  // namespace

void ReadImageWithWic(const std::string& name, const std::uint8_t* data, std::size_t size,
                      TBitmap& picture) {
  // The WIC stream takes its length as a DWORD, so a larger size would be cut short by the cast
  // below.
  if (size > std::numeric_limits<DWORD>::max()) Refuse(name, "The file is too large", E_INVALIDARG);
  // Declared before the interface pointers so that it is destroyed after them: they must be
  // released while COM is still initialised.
  const ComApartment com;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) Refuse(name, "The imaging component is not available", hr);
  ComPtr<IWICStream> stream;
  hr = factory->CreateStream(&stream);
  if (SUCCEEDED(hr))
    hr = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
  if (FAILED(hr)) Refuse(name, "Unable to read image data", hr);
  ComPtr<IWICBitmapDecoder> decoder;
  // The stream refers to the caller's bytes without copying them and decoding happens on demand,
  // so data must stay valid until the last CopyPixels.
  hr = factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
  if (FAILED(hr)) Refuse(name, "Unsupported image format", hr);
  ComPtr<IWICBitmapFrameDecode> frame;
  // Only the first frame is read, so an animation or a multi-page file gives its first picture.
  hr = decoder->GetFrame(0, &frame);
  if (FAILED(hr)) Refuse(name, "Unable to read image data", hr);
  ComPtr<IWICFormatConverter> converter;
  hr = factory->CreateFormatConverter(&converter);
  if (SUCCEEDED(hr))
    hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
  if (FAILED(hr)) Refuse(name, "Unable to convert image data", hr);
  UINT width = 0, height = 0;
  hr = converter->GetSize(&width, &height);
  // The width limit keeps width * 4 within a signed 32-bit value: at most 536870911 pixels, a
  // stride of 2147483644 bytes. Both sizes then also fit the signed types used below.
  if (FAILED(hr) || width == 0 || height == 0 || width > 0x7FFFFFFFu / 4 || height > 0x7FFFFFFFu)
    Refuse(name, "Unsupported picture size", hr);
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  const UINT stride = width * 4;
  // Copying one row at a time lets ScanLine give each row's address, whatever the order of rows in
  // memory.
  for (UINT row = 0; row < height; ++row) {
    const WICRect line{0, static_cast<INT>(row), static_cast<INT>(width), 1};
    hr = converter->CopyPixels(&line, stride, stride,
                               reinterpret_cast<BYTE*>(picture.ScanLine(static_cast<std::int32_t>(row))));
    if (FAILED(hr)) Refuse(name, "Unable to read image data", hr);
  }
  // A fresh capture's top byte is 0.
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(height); ++row) {
    TColor32* line = picture.ScanLine(row);
    // The fourth byte of this WIC format carries no defined value, so it is cleared: 0xFF102030
    // becomes 0x00102030.
    for (UINT x = 0; x < width; ++x) line[x] &= 0x00FFFFFFu;
  }
}

}  // namespace snaplark
