#pragma once
// The small-object pool and the tracking allocation entry points.
//
// Engine objects and engine containers draw their blocks from one table of size classes (one class
// per requested byte size up to kPoolMaxBlock), refilled in chunks of kSlotsPerChunk slots. Larger
// blocks come from the system heap. Every entry point takes the one memory mutex, which exists only
// between the outermost Core::Startup and Core::Shutdown.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

namespace Core {

constexpr std::size_t kPoolMaxBlock = 4095;   // largest request served by the pool
constexpr std::uint32_t kSlotsPerChunk = 256;
// A free slot holds a pointer to the next one, and objects in slots must be aligned.
constexpr std::size_t kPoolSlotAlign = alignof(std::max_align_t);

// Bytes per slot of the class serving `size` bytes: at least a pointer, rounded up to the alignment.
constexpr std::size_t PoolSlotSize(std::size_t size) {
    const std::size_t least = size < sizeof(void*) ? sizeof(void*) : size;
    return (least + kPoolSlotAlign - 1) / kPoolSlotAlign * kPoolSlotAlign;
}

struct PoolChunk;

struct PoolSizeClass {
    PoolChunk* chunks = nullptr;   // newest chunk first
    void* freeList = nullptr;      // first free slot
    // The newest chunk's slots never handed out yet, from `fresh` up to `freshEnd`: they are given
    // after the free list's, in rising order, and unlinked, so a chunk's pages are touched only as
    // its slots are used.
    unsigned char* fresh = nullptr;
    unsigned char* freshEnd = nullptr;
    std::uint32_t slotSize = 0;
    std::uint32_t slotsPerChunk = kSlotsPerChunk;
};

// The pool itself takes no lock; the entry points below do.
class SmallObjectPool {
public:
    SmallObjectPool() = default;
    // Gives every chunk back (the process-wide pool is never destroyed).
    ~SmallObjectPool();
    SmallObjectPool(const SmallObjectPool&) = delete;
    SmallObjectPool& operator=(const SmallObjectPool&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size);

    // Chunks taken so far by the class serving `size` bytes (0 when there is no such class).
    std::size_t ChunkCount(std::size_t size) const;

    // True when this build hands every block to the system heap (sanitizer builds), so that the
    // sanitizers see each allocation on its own.
    static bool IsPassThrough();

private:
    bool Refill(PoolSizeClass& sizeClass);
    PoolSizeClass* classes_[kPoolMaxBlock + 1] = {};
};

// The process-wide pool, made at first use and never destroyed: static objects released after
// exit clean-up may still hand their blocks back.
SmallObjectPool* GetSmallObjectPool();

void* PoolAlloc(std::size_t size);
void* DebugNew(std::size_t size, const char* file, int line);
void PoolFree(void* block, std::size_t size);
// Has no size to find the block's class by, so it releases nothing (runs only when a constructor throws).
void DebugDelete(void* block, const char* file, int line);

// System-heap allocation under the memory mutex.
void* GlobalNew(std::size_t size);
void* GlobalNewArray(std::size_t size);
void* GlobalDebugNew(std::size_t size, const char* file, int line);
void* GlobalDebugNewArray(std::size_t size, const char* file, int line);
void GlobalDelete(void* block);
void GlobalDeleteArray(void* block);
void GlobalDebugDelete(void* block, const char* file, int line);
void GlobalDebugDeleteArray(void* block, const char* file, int line);

// The memory mutex's lifetime belongs to Core::Startup / Core::Shutdown.
void CreateMemoryMutex();
void DestroyMemoryMutex();
bool HasMemoryMutex();

// Standard-library allocator of the engine's containers. It takes the memory mutex as well:
// strings are made and destroyed on the network threads too.
template <class T>
class PoolAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(PoolAlloc(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { PoolFree(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const PoolAllocator<U>&) const noexcept { return false; }
};

}  // namespace Core

// Allocation of an engine object that names its source file and line.
#define TAV_NEW new (__FILE__, __LINE__)
