#pragma once

namespace snaplark {

class TGIFImage;

// Base of the pieces of a GIF stream (header, frame, trailer): each knows the
// image it belongs to, without owning it.
class TGIFItem {
 public:
  explicit TGIFItem(TGIFImage* ownerImage) : FOwnerImage(ownerImage) {}
  TGIFItem(const TGIFItem&) = delete;
  TGIFItem& operator=(const TGIFItem&) = delete;
  virtual ~TGIFItem() = default;

  // Kept for the object model: every piece knows its image; no caller asks yet.
  TGIFImage* OwnerImage() const { return FOwnerImage; }

 protected:
  TGIFImage* FOwnerImage;
};

}  // namespace snaplark
