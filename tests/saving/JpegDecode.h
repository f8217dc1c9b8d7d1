/*
 * Decodes a JPEG held in memory with libjpeg and returns header facts beside the RGB pixels.
 * DecodeJpeg owns the C++ objects and passes DecodeInto plain pointers and a callback that sizes
 * the pixel buffer. A libjpeg error leaves through DecodeErrorExit, which jumps back to the setjmp
 * in DecodeInto; that returns false, and DecodeJpeg turns it into an exception.
 */
#pragma once
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace snaplark::testing {

// What libjpeg's decoder finds in a JPEG file.
struct DecodedJpeg {
  bool progressive = false;
  bool jfif = false;
  int components = 0;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
  int width = 0, height = 0;
  std::uint16_t luminanceTable[DCTSIZE2] = {};  // natural order
  std::vector<std::uint8_t> rgb;                // width * height * 3
};

namespace detail {
struct DecodeErrors {
  // This has to stay the first member: libjpeg only knows the base, and DecodeErrorExit casts that
  // pointer back to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};
extern "C" inline void DecodeErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<DecodeErrors*>(info->err)->jump, 1);
}
// No C++ objects with destructors live in this frame.
inline bool DecodeInto(const std::vector<std::uint8_t>* bytes, DecodedJpeg* out,
                       std::uint8_t* (*grow)(DecodedJpeg*, std::size_t)) {
  jpeg_decompress_struct info{};
  DecodeErrors errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = DecodeErrorExit;
  // The jump target must be set before the first libjpeg call that can fail. Because info starts
  // zeroed, destroying it is valid even if creation did not finish.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes->data(), static_cast<unsigned long>(bytes->size()));
  jpeg_read_header(&info, TRUE);
  out->progressive = jpeg_has_multiple_scans(&info) != 0 || info.progressive_mode != 0;
  out->jfif = info.saw_JFIF_marker != 0;
  out->components = info.num_components;
  out->colorSpace = info.jpeg_color_space;
  if (info.quant_tbl_ptrs[0] != nullptr)
    for (int i = 0; i < DCTSIZE2; ++i) out->luminanceTable[i] = info.quant_tbl_ptrs[0]->quantval[i];
  // This goes between the two calls around it: jpeg_read_header fills in a default output space,
  // and jpeg_start_decompress fixes the choice.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  std::uint8_t* rgb = grow(out, static_cast<std::size_t>(info.output_width) * info.output_height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
}  // namespace detail

// Decodes with libjpeg to RGB; throws when libjpeg refuses the file.
inline DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& bytes) {
  DecodedJpeg decoded;
  auto grow = [](DecodedJpeg* out, std::size_t size) {
    out->rgb.resize(size);
    return out->rgb.data();
  };
  if (!detail::DecodeInto(&bytes, &decoded, grow)) throw std::runtime_error("libjpeg refused the file");
  return decoded;
}

}  // namespace snaplark::testing
