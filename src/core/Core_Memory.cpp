/*
 * Serves small blocks from per-size free lists and bigger ones from the system heap, behind one
 * optional mutex. A pool request goes from PoolAlloc under the lock to Allocate, which tries the
 * class's released slots, then its untouched ones, then a new chunk. PoolFree must get the size
 * that was asked for, since blocks carry no header and the size alone finds their class. The
 * Global functions share the lock but bypass the pool, so a block has to go back through the
 * family it came from.
 */
#include "Core_Memory.h"

#include <cstdlib>
#include <mutex>

namespace Core {

namespace {

// The memory mutex exists only between the outermost start-up and shut-down; before and after,
// one thread runs and the entry points go unlocked.
std::mutex g_memoryMutexStorage;
std::mutex* g_memoryMutex = nullptr;

// Keeps its own copy of the pointer, so the destructor unlocks exactly what the constructor
// locked, or nothing if there was no mutex then. The mutex is not recursive: code holding this
// lock must not call another locking entry point.
class MemoryLock {
public:
    MemoryLock() : mutex_(g_memoryMutex) {
        if (mutex_) mutex_->lock();
    }
    ~MemoryLock() {
        if (mutex_) mutex_->unlock();
    }
    MemoryLock(const MemoryLock&) = delete;
    MemoryLock& operator=(const MemoryLock&) = delete;

private:
    std::mutex* mutex_;
};

void* SystemAlloc(std::size_t size) {
    // malloc(0) may return null, which would look like exhaustion here, so an empty request asks
    // for one byte.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

struct PoolChunk {
    void* slots;
    PoolChunk* next;
};

bool SmallObjectPool::IsPassThrough() {
#ifdef TAVRIN_POOL_PASSTHROUGH
    return true;
#else
    return false;
#endif
}

SmallObjectPool::~SmallObjectPool() {
    for (PoolSizeClass*& sizeClass : classes_) {
        if (!sizeClass) continue;
        for (PoolChunk* chunk = sizeClass->chunks; chunk;) {
            // Read before the free, as the link lives in the chunk record being released.
            PoolChunk* next = chunk->next;
            std::free(chunk->slots);
            std::free(chunk);
            chunk = next;
        }
        std::free(sizeClass);
        sizeClass = nullptr;
    }
}

std::size_t SmallObjectPool::ChunkCount(std::size_t size) const {
    if (size > kPoolMaxBlock || !classes_[size]) return 0;
    std::size_t count = 0;
    for (const PoolChunk* chunk = classes_[size]->chunks; chunk; chunk = chunk->next) ++count;
    return count;
}

// Runs only when `fresh` has reached `freshEnd`, so no unused slot is lost by overwriting them. On
// failure the class is left unchanged.
bool SmallObjectPool::Refill(PoolSizeClass& sizeClass) {
    auto* chunk = static_cast<PoolChunk*>(std::malloc(sizeof(PoolChunk)));
    if (!chunk) return false;
    const std::size_t slotSize = sizeClass.slotSize;
    // aligned_alloc wants a multiple of the alignment, which the rounded slot size ensures: with
    // 16-byte alignment, a 20-byte class has 32-byte slots and 8192-byte chunks.
    auto* slots = static_cast<unsigned char*>(std::aligned_alloc(kPoolSlotAlign, slotSize * sizeClass.slotsPerChunk));
    if (!slots) {
        std::free(chunk);
        return false;
    }
    chunk->slots = slots;
    chunk->next = sizeClass.chunks;
    sizeClass.chunks = chunk;
    // A fresh chunk hands its slots out rising, each as it is asked for.
    sizeClass.fresh = slots;
    sizeClass.freshEnd = slots + static_cast<std::size_t>(slotSize) * sizeClass.slotsPerChunk;
    return true;
}

void* SmallObjectPool::Allocate(std::size_t size) {
    if (size > kPoolMaxBlock || IsPassThrough()) return SystemAlloc(size);
    // Indexed by the exact request, so sizes 20 and 24 never share slots even where both round to
    // 32.
    PoolSizeClass*& sizeClass = classes_[size];
    if (!sizeClass) {
        auto* made = static_cast<PoolSizeClass*>(std::malloc(sizeof(PoolSizeClass)));
        if (!made) throw std::bad_alloc();
        sizeClass = new (made) PoolSizeClass();
        sizeClass->slotSize = static_cast<std::uint32_t>(PoolSlotSize(size));
    }
    if (void* block = sizeClass->freeList) {
        // A free slot's first bytes hold the link to the next one.
        sizeClass->freeList = *static_cast<void**>(block);
        return block;
    }
    // A new class has both pointers null, hence equal, so its first request refills too.
    if (sizeClass->fresh == sizeClass->freshEnd && !Refill(*sizeClass)) throw std::bad_alloc();
    void* block = sizeClass->fresh;
    sizeClass->fresh += sizeClass->slotSize;
    return block;
}

void SmallObjectPool::Free(void* block, std::size_t size) {
    if (!block) return;
    // Must mirror the test in Allocate, or heap blocks would end up on a free list.
    if (size > kPoolMaxBlock || IsPassThrough()) {
        std::free(block);
        return;
    }
    PoolSizeClass* sizeClass = classes_[size];
    if (!sizeClass) return;   // never handed out a block of this size: not ours
    // Last released, first handed out again.
    *static_cast<void**>(block) = sizeClass->freeList;
    sizeClass->freeList = block;
}

SmallObjectPool* GetSmallObjectPool() {
    // Deliberately never destroyed: objects released during exit clean-up still return blocks.
    static SmallObjectPool* pool = new (SystemAlloc(sizeof(SmallObjectPool))) SmallObjectPool();
    return pool;
}

void* PoolAlloc(std::size_t size) {
    // Fetched before locking; making the pool uses SystemAlloc, which takes no lock.
    SmallObjectPool* pool = GetSmallObjectPool();
    MemoryLock lock;
    return pool->Allocate(size);
}

void* DebugNew(std::size_t size, const char*, int) { return PoolAlloc(size); }

void PoolFree(void* block, std::size_t size) {
    if (!block) return;
    SmallObjectPool* pool = GetSmallObjectPool();
    MemoryLock lock;
    pool->Free(block, size);
}

void DebugDelete(void*, const char*, int) { MemoryLock lock; }

void* GlobalNew(std::size_t size) {
    MemoryLock lock;
    return SystemAlloc(size);
}
void* GlobalNewArray(std::size_t size) { return GlobalNew(size); }
void* GlobalDebugNew(std::size_t size, const char*, int) { return GlobalNew(size); }
void* GlobalDebugNewArray(std::size_t size, const char*, int) { return GlobalNew(size); }

void GlobalDelete(void* block) {
    if (!block) return;
    MemoryLock lock;
    std::free(block);
}
void GlobalDeleteArray(void* block) { GlobalDelete(block); }
void GlobalDebugDelete(void* block, const char*, int) { GlobalDelete(block); }
void GlobalDebugDeleteArray(void* block, const char*, int) { GlobalDelete(block); }

void CreateMemoryMutex() { g_memoryMutex = &g_memoryMutexStorage; }

void DestroyMemoryMutex() {
    // Taking the lock waits for an allocation in progress; a repeated call finds null and returns.
    std::mutex* held = g_memoryMutex;
    if (!held) return;
    // Cleared while held, so no allocation sees a half-gone mutex; unlocked through the saved copy.
    const std::lock_guard<std::mutex> guard(*held);
    g_memoryMutex = nullptr;
}

bool HasMemoryMutex() { return g_memoryMutex != nullptr; }

}  // namespace Core
