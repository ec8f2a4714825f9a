/*
 * Reads and writes tile banks: a sheet path, then a counted list of frames for each tile index.
 * Saving shortens the texture's path to a part relative to the resource folder, and loading joins
 * that part to the current resource folder again. Loading validates the path and each count before
 * using them, and gathers the frames aside, so the bank changes after the whole record has been
 * read.
 */
#include "engine/Engine_TileBank.h"

#include <string>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "engine/Engine_RenderingApplication.h"
#include "pal/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"

namespace Engine {
namespace {

// One frame in the file: a tile index byte and a four-byte float.
constexpr std::uint64_t kFrameBytes = 5;
constexpr const char* kDefaultResourceFolder = "\\Resources";

// The folder next to the executable serves when there is no application or it has no current
// folder.
std::string ResourceFolder() {
    if (const RenderingApplication* application = RenderingApplication::Get()) {
        const Core::String& folder = application->GetCurrentResourceFolder();
        if (!folder.empty()) return folder.ToStd();
    }
    return std::string(PAL::GetExecutableDirectory()) + kDefaultResourceFolder;
}

}  // namespace

TAV_IMPLEMENT_CLASS(TileBank, "Engine::TileBank")

Core::String TileBank::GetStoredPath(const Core::String& texturePath) {
    const std::string path = texturePath.ToStd();
    const std::size_t back = path.rfind("\\TileMaps");
    const std::size_t forward = path.rfind("/TileMaps");
    std::size_t found = std::string::npos;
    if (back != std::string::npos) found = back;
    // With both kinds of separator present, the later match wins.
    if (forward != std::string::npos && (found == std::string::npos || forward > found)) found = forward;
    // A sheet elsewhere under Resources (the game's tiles sit in Animations) is stored from below
    // Resources, where a load looks for it; a whole path could never be read back.
    if (found == std::string::npos) {
        for (const char* folder : {"\\Resources\\", "/Resources/"}) {
            // The folder string is 11 characters long, so at + 10 is its closing separator: in
            // "/g/Resources/Animations/t.png" at is 2, found becomes 12, and "Animations\t.png" is
            // stored.
            const std::size_t at = path.rfind(folder);
            // `found` is the separator before the stored part.
            if (at != std::string::npos && (found == std::string::npos || at + 10 > found)) found = at + 10;
        }
    }
    std::string stored = found == std::string::npos ? path : path.substr(found + 1);
    // Bank files name their sheets the way the game's data does, with backslashes.
    for (char& c : stored)
        if (c == '/') c = '\\';
    return Core::String(stored);
}

void TileBank::Save(Core::File& file) {
    // A bank without a texture writes length 0 and no path bytes.
    const std::string path = texture_ ? GetStoredPath(texture_->GetPath()).ToStd() : std::string();
    file.WriteI32(static_cast<std::int32_t>(path.size()));
    if (!path.empty()) file.Write(path.data(), path.size());
    for (const Animation& animation : animations_) {
        file.WriteI32(static_cast<std::int32_t>(animation.size()));
        for (const TileProperty& frame : animation) {
            file.WriteU8(frame.tileIndex);
            file.WriteF32(frame.duration);
        }
    }
}

void TileBank::Load(Core::File& file) {
    std::int32_t pathBytes = -1;
    if (!file.ReadI32(pathBytes)) return;
    // The sign is tested first, because a negative length would turn into a huge one in the
    // unsigned comparison.
    if (pathBytes < 0 || pathBytes > kMaxPathBytes || static_cast<std::uint64_t>(pathBytes) > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::string path(static_cast<std::size_t>(pathBytes), '\0');
    if (pathBytes > 0 && !file.Read(&path[0], path.size())) return;
    if (!path.empty() && !Core::IsContainedName(path)) {
        file.SetFailed();
        return;
    }
    std::array<Animation, kTileCount> read;
    for (Animation& animation : read) {
        std::int32_t count = -1;
        if (!file.ReadI32(count)) return;
        // Checked before resize, so that a bad count cannot ask for a huge allocation: 100 bytes
        // left allow at most 20 frames.
        if (count < 0 || static_cast<std::uint64_t>(count) * kFrameBytes > file.Remaining()) {
            file.SetFailed();
            return;
        }
        animation.resize(static_cast<std::size_t>(count));
        for (TileProperty& frame : animation) {
            file.ReadU8(frame.tileIndex);
            file.ReadF32(frame.duration);
        }
        if (file.Fail()) return;
    }
    // Frames are added behind those the bank already has, so loading into a filled bank lengthens
    // its cycles.
    for (int i = 0; i < kTileCount; ++i)
        animations_[i].insert(animations_[i].end(), read[i].begin(), read[i].end());
    // Without a path the present texture stays.
    if (path.empty()) return;
    const std::string full = Core::ResolvePath(Core::ToNativePath(ResourceFolder() + "\\" + path));
    texture_ = Renderer::TextureOGL::Load(full.c_str(), false);
}

}  // namespace Engine
