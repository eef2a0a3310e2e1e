#include "platform/picture_memory.h"

#include <QColorSpace>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

namespace orv::platform {

namespace {

// Transparent huge pages: 2 MiB on x86-64 and most other processors Linux runs on.
constexpr size_t kLargePage = size_t(1) << 21;
// Below this a buffer comes from the heap: most of the large page it took would lie unused. From here on, a buffer
// wastes at most the unused part of its last large page, and its faults cost far more than that page's zeroing.
constexpr size_t kLargePagesFrom = kLargePage / 2;

// A mapped buffer takes whole large pages: only its last one is partly used, little beside the buffer.
size_t MappedSize(size_t bytes) {
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

// Memory checkers watch the heap only: under them every buffer comes from it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ORV_CHECKED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ORV_CHECKED_HEAP) || !defined(MADV_HUGEPAGE)
constexpr bool kMapLargeBuffers = false;
#else
constexpr bool kMapLargeBuffers = true;
#endif

bool Mapped(size_t bytes) {
    return kMapLargeBuffers && bytes >= kLargePagesFrom;
}

}  // namespace

void* TakeScanMemory(size_t bytes, bool zeroed) {
    if (!Mapped(bytes)) return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    const size_t size = MappedSize(bytes);
    // One large page more than needed, so that an aligned start lies inside; the rest goes back at once.
    void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto raw = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (raw + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (start > raw) munmap(mapped, start - raw);
    if (const size_t tail = raw + kLargePage - start; tail > 0) munmap(reinterpret_cast<void*>(start + size), tail);
#ifdef MADV_HUGEPAGE
    // Only advice: where the system keeps large pages to itself or refuses the advice, the buffer has small ones
    // and is as sound.
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(start);
}

void GiveBackScanMemory(void* block, size_t bytes) {
    if (!block) return;
    if (Mapped(bytes))
        munmap(block, MappedSize(bytes));
    else
        std::free(block);
}

namespace {

struct Block {
    void* data;
    size_t capacity;  // bytes allocated
    size_t touched;   // the most bytes a picture has used; pages beyond were never touched and cost nothing
};

// One per process: the pictures of a grading are made and dropped on several threads.
struct Pool {
    std::mutex lock;
    int scopes = 0;
    std::vector<Block> free;  // blocks no picture holds, kept while a scope lives
    // Scan buffers given back while a scope lives: start and mapped size.
    std::vector<std::pair<void*, size_t>> buffers;
};

// Never destroyed: a picture of a scope may die during the program's exit, after function-local statics.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

void FreeAll(std::vector<Block>& blocks) {
    for (const Block& b : blocks) GiveBackScanMemory(b.data, b.capacity);
    blocks.clear();
}

// A picture's last holder let go of its block.
void ReleaseBlock(void* info) {
    auto* block = static_cast<Block*>(info);
    Pool& pool = ThePool();
    {
        std::lock_guard guard(pool.lock);
        if (pool.scopes > 0) {
            pool.free.push_back(*block);
            delete block;
            return;
        }
    }
    GiveBackScanMemory(block->data, block->capacity);
    delete block;
}

// A free block fits when it holds the picture and leaves at most a quarter of it in pages touched but unused.
bool Fits(const Block& b, size_t need) { return b.capacity >= need && (b.touched <= need || b.touched - need <= need / 4); }

// A new block has room for a picture a little larger than its first, such as the same picture framed; the pages
// of the room are not touched until a picture uses them.
size_t CapacityFor(size_t bytes) { return bytes + bytes / 8; }

}  // namespace

PictureMemoryScope::PictureMemoryScope() {
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    ++pool.scopes;
}

PictureMemoryScope::~PictureMemoryScope() {
    Pool& pool = ThePool();
    std::vector<Block> unheld;
    std::vector<std::pair<void*, size_t>> buffers;
    {
        std::lock_guard guard(pool.lock);
        if (--pool.scopes == 0) {
            unheld.swap(pool.free);
            buffers.swap(pool.buffers);
        }
    }
    FreeAll(unheld);
    for (const auto& [block, size] : buffers) GiveBackScanMemory(block, size);
}

void* TakeScanBuffer(size_t bytes) {
    if (Mapped(bytes)) {
        Pool& pool = ThePool();
        std::lock_guard guard(pool.lock);
        const auto kept = std::find_if(pool.buffers.begin(), pool.buffers.end(),
                                       [size = MappedSize(bytes)](const auto& b) { return b.second == size; });
        if (kept != pool.buffers.end()) {
            void* block = kept->first;
            pool.buffers.erase(kept);
            return block;
        }
    }
    return TakeScanMemory(bytes);
}

void GiveBackScanBuffer(void* block, size_t bytes) {
    if (!block) return;
    if (Mapped(bytes)) {
        Pool& pool = ThePool();
        std::lock_guard guard(pool.lock);
        if (pool.scopes > 0) {
            pool.buffers.emplace_back(block, MappedSize(bytes));
            return;
        }
    }
    GiveBackScanMemory(block, bytes);
}

QImage NewPicture(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("picture size must be positive");
    Pool& pool = ThePool();
    const qsizetype stride = qsizetype(width) * qsizetype(sizeof(QRgb));
    const size_t bytes = size_t(stride) * size_t(height);
    std::vector<Block> unheld;
    Block block{nullptr, bytes, bytes};
    {
        std::lock_guard guard(pool.lock);
        // The smallest free block that fits; when none does, the free blocks are let go before a new one is taken.
        auto best = pool.free.end();
        for (auto it = pool.free.begin(); it != pool.free.end(); ++it)
            if (Fits(*it, bytes) && (best == pool.free.end() || it->capacity < best->capacity)) best = it;
        if (best != pool.free.end()) {
            block = *best;
            block.touched = std::max(block.touched, bytes);
            pool.free.erase(best);
        } else if (pool.scopes > 0) {
            unheld.swap(pool.free);
            block.capacity = CapacityFor(bytes);
        }
    }
    FreeAll(unheld);
    if (!block.data) block.data = TakeScanMemory(block.capacity);
    if (!block.data) throw std::runtime_error("out of picture memory");
    auto* info = new Block(block);
    QImage out(static_cast<uchar*>(block.data), width, height, stride, QImage::Format_RGB32, &ReleaseBlock, info);
    if (out.isNull()) {
        ReleaseBlock(info);
        throw std::runtime_error("out of picture memory");
    }
    return out;
}

QImage PictureInterior(const QImage& framed, int border, const QImage& like) {
    if (framed.format() != QImage::Format_RGB32) throw std::invalid_argument("framed picture is not RGB32");
    const int w = framed.width() - 2 * border, h = framed.height() - 2 * border;
    if (border < 0 || w <= 0 || h <= 0) throw std::invalid_argument("frame wider than the picture");
    // The view holds the framed picture, so its pixels stay while the view lives.
    auto* holder = new QImage(framed);
    const uchar* inside = holder->constBits() + qsizetype(border) * holder->bytesPerLine() + qsizetype(border) * 4;
    QImage view(inside, w, h, holder->bytesPerLine(), QImage::Format_RGB32,
                [](void* info) { delete static_cast<QImage*>(info); }, holder);
    if (view.isNull()) {
        delete holder;
        throw std::runtime_error("out of picture memory");
    }
    if (!like.isNull()) TakeDescription(view, like);
    return view;
}

void TakeDescription(QImage& picture, const QImage& from) {
    picture.setDotsPerMeterX(from.dotsPerMeterX());
    picture.setDotsPerMeterY(from.dotsPerMeterY());
    picture.setDevicePixelRatio(from.devicePixelRatio());
    picture.setOffset(from.offset());
    for (const QString& key : from.textKeys()) picture.setText(key, from.text(key));
    picture.setColorSpace(from.colorSpace());
}

int FreePictureBlocks() {
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    return static_cast<int>(pool.free.size());
}

}  // namespace orv::platform
