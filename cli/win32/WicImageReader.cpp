// Pictures other than PNG and PPM come through the Windows Imaging Component,
// the system's own reader, as Qt's reader serves on Linux.
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "cli/GeneralImageReader.h"
#include "imaging/win32/WideText.h"

namespace snaplark {

namespace {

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
    if (SUCCEEDED(result)) ::CoUninitialize();
  }
};

int Refuse(char* reason, std::size_t reasonSize, const char* what, HRESULT result) {
  std::snprintf(reason, reasonSize, "%s (error 0x%08lx)", what, static_cast<unsigned long>(result));
  return 0;
}

int ReadWithWic(const char* fileName, TBitmap* picture, char* reason, std::size_t reasonSize) {
  const ComApartment com;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return Refuse(reason, reasonSize, "The imaging component is not available", hr);
  ComPtr<IWICBitmapDecoder> decoder;
  hr = factory->CreateDecoderFromFilename(win32::WideFromUtf8(fileName).c_str(), nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, &decoder);
  if (FAILED(hr)) return Refuse(reason, reasonSize, "Unsupported image format", hr);
  ComPtr<IWICBitmapFrameDecode> frame;
  hr = decoder->GetFrame(0, &frame);
  if (FAILED(hr)) return Refuse(reason, reasonSize, "Unable to read image data", hr);
  ComPtr<IWICFormatConverter> converter;
  hr = factory->CreateFormatConverter(&converter);
  if (SUCCEEDED(hr))
    hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
  if (FAILED(hr)) return Refuse(reason, reasonSize, "Unable to convert image data", hr);
  UINT width = 0, height = 0;
  hr = converter->GetSize(&width, &height);
  if (FAILED(hr) || width == 0 || height == 0 || width > 0x7FFFFFFFu / 4 || height > 0x7FFFFFFFu)
    return Refuse(reason, reasonSize, "Unsupported picture size", hr);
  picture->SetPixelFormat(TPixelFormat::pfDevice);
  picture->Pixels().SetSizeUninitialized(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  const UINT stride = width * 4;
  for (UINT row = 0; row < height; ++row) {
    const WICRect line{0, static_cast<INT>(row), static_cast<INT>(width), 1};
    hr = converter->CopyPixels(&line, stride, stride,
                               reinterpret_cast<BYTE*>(picture->ScanLine(static_cast<std::int32_t>(row))));
    if (FAILED(hr)) return Refuse(reason, reasonSize, "Unable to read image data", hr);
  }
  return 1;
}

}  // namespace

GeneralImageReader FindGeneralImageReader() { return &ReadWithWic; }

}  // namespace snaplark
