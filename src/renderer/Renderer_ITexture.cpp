/*
 * Keeps the process-wide count of texture size changes.
 */
#include "renderer/Renderer_ITexture.h"

#include <atomic>

namespace Renderer {
namespace {

std::atomic<std::uint64_t> sizeChanges{0};

}  // namespace

// Relaxed order keeps the count exact but publishes no other data between threads.
std::uint64_t ITexture::GetSizeChangeCount() { return sizeChanges.load(std::memory_order_relaxed); }

void ITexture::CountSizeChange() { sizeChanges.fetch_add(1, std::memory_order_relaxed); }

}  // namespace Renderer
