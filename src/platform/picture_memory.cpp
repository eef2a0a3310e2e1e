#include "platform/picture_memory.h"

#include <QColorSpace>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace orv::platform {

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
};

// Never destroyed: a picture of a scope may die during the program's exit, after function-local statics.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

void FreeAll(std::vector<Block>& blocks) {
    for (const Block& b : blocks) std::free(b.data);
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
    std::free(block->data);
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
    {
        std::lock_guard guard(pool.lock);
        if (--pool.scopes == 0) unheld.swap(pool.free);
    }
    FreeAll(unheld);
}

QImage NewPicture(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("picture size must be positive");
    Pool& pool = ThePool();
    const qsizetype stride = qsizetype(width) * qsizetype(sizeof(QRgb));
    const size_t bytes = size_t(stride) * size_t(height);
    std::vector<Block> unheld;
    Block block{nullptr, CapacityFor(bytes), bytes};
    {
        std::lock_guard guard(pool.lock);
        if (pool.scopes == 0) {
            QImage out(width, height, QImage::Format_RGB32);
            if (out.isNull()) throw std::runtime_error("out of picture memory");
            return out;
        }
        // The smallest free block that fits; when none does, the free blocks are let go before a new one is taken.
        auto best = pool.free.end();
        for (auto it = pool.free.begin(); it != pool.free.end(); ++it)
            if (Fits(*it, bytes) && (best == pool.free.end() || it->capacity < best->capacity)) best = it;
        if (best != pool.free.end()) {
            block = *best;
            block.touched = std::max(block.touched, bytes);
            pool.free.erase(best);
        } else {
            unheld.swap(pool.free);
        }
    }
    FreeAll(unheld);
    if (!block.data) block.data = std::malloc(block.capacity);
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
