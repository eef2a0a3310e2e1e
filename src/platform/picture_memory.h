#pragma once

#include <QImage>
#include <cstddef>

namespace orv::platform {

// Pixel memory for the pictures of one grading. A grading makes several scan-sized pictures one after another
// (frames, the final turn, the silhouette, the copies that lines are drawn on), and on a large scan the first touch
// of fresh memory costs about as much as the work done in it. While a `PictureMemoryScope` lives, a picture made by
// `NewPicture` takes the pixel block of a picture that died earlier in the scope when one of about its size is free
// (the block keeps its pages), and a dying picture's block is kept for the next one instead of going back to the
// system. Blocks no picture holds are let go before a new block is taken and when the last scope ends, so the
// memory held never exceeds what the live pictures need by more than the slack of a reused block, and after the
// scope it is what it would be without it. Pictures outlive the scope freely: a block still held at its end goes
// back to the system with its last picture.
class PictureMemoryScope {
public:
    PictureMemoryScope();
    ~PictureMemoryScope();
    PictureMemoryScope(const PictureMemoryScope&) = delete;
    PictureMemoryScope& operator=(const PictureMemoryScope&) = delete;
};

// Memory for a scan-sized buffer (pixels, masks) whose bytes the caller sets before it reads them. On a large scan
// the first touch of fresh memory costs about as much as the work done in it, most of it one fault per page: a
// large buffer is taken from the system in 2 MiB pages where it offers them, a small one from the heap. Null when
// there is no memory; given back with GiveBackScanMemory and the same size. With `zeroed`, every byte is 0 (memory
// taken from the system is, and untouched it costs nothing).
void* TakeScanMemory(size_t bytes, bool zeroed = false);
void GiveBackScanMemory(void* block, size_t bytes);

// TakeScanMemory and GiveBackScanMemory for a buffer that lives only while it is worked on (the magic wand's mask):
// while a PictureMemoryScope lives, a buffer given back is kept, and the next one of its size takes its pages
// (already touched) instead of fresh memory. The kept buffers go back to the system when the last scope ends.
void* TakeScanBuffer(size_t bytes);
void GiveBackScanBuffer(void* block, size_t bytes);

// A new Format_RGB32 picture of the given size whose pixels the caller writes, every one (their first values are
// undefined). Throws std::invalid_argument for a size that is not positive, std::runtime_error without memory.
QImage NewPicture(int width, int height);

// The inside of `framed` (Format_RGB32) without its frame of `border` pixels, as a picture that shares the framed
// picture's pixels instead of copying them (rows `framed.bytesPerLine()` apart) and keeps them while it lives. It
// is read-only: a write gives the view pixels of its own first, so neither picture can change the other. Its
// resolution, offset, texts and colour space are those of `like` (the picture it stands for; none when null).
QImage PictureInterior(const QImage& framed, int border, const QImage& like = {});

// Gives `picture` what QImage::copy carries over besides the pixels: resolution, device pixel ratio, offset, texts
// and colour space of `from`.
void TakeDescription(QImage& picture, const QImage& from);

// Blocks kept for reuse and not held by a picture (for tests).
int FreePictureBlocks();

}  // namespace orv::platform
