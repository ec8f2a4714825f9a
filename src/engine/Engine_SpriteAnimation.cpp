#include "engine/Engine_SpriteAnimation.h"

#include <string>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "engine/Engine_RenderingApplication.h"
#include "pal/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"

namespace Engine {
namespace {

constexpr std::uint64_t kFrameRecordBytes = 12;
constexpr const char* kDefaultAnimationFolder = "\\Resources\\Animations";

// Where nested animation sheets are read from.
std::string AnimationFolder() {
    if (const RenderingApplication* application = RenderingApplication::Get()) {
        const Core::String& folder = application->GetCurrentResourceFolder();
        if (!folder.empty()) return folder.ToStd();
    }
    return std::string(PAL::GetExecutableDirectory()) + kDefaultAnimationFolder;
}

// Where a save names its sheets from: the folder a sprite's load reads them from.
std::string DefaultAnimationFolder() { return std::string(PAL::GetExecutableDirectory()) + kDefaultAnimationFolder; }

// A name from a file may only name a file inside the folder or one of its subfolders: relative,
// no drive or other colon, no empty, "." or ".." component.
bool IsStoredName(const std::string& name) {
    if (!Core::IsContainedName(name) || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, ".") == 0) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

}  // namespace

TAV_IMPLEMENT_CLASS(SpriteAnimation, "Engine::SpriteAnimation")

SpriteAnimation::SpriteAnimation(const Core::RefPtr<Renderer::ITexture>& texture, int frameWidth, int frameHeight,
                                 const std::vector<SpriteFrame>& frames)
    : frames_(frames),
      texture_(texture),
      loopStart_(0),
      loopEnd_(frames.empty() ? 0 : static_cast<std::int32_t>(frames.size()) - 1),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight) {}

SpriteFrame SpriteAnimation::GetFrame(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.size()) return SpriteFrame();
    return frames_[static_cast<std::size_t>(index)];
}

Core::String SpriteAnimation::GetTextureFileName(const Core::String& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == Core::String::npos ? path : path.SubstringFrom(separator + 1);
}

Core::String SpriteAnimation::GetStoredTextureName(const Core::String& path, const Core::String& folder) {
    std::string root = Core::ResolvePath(folder.ToStd());
    if (!root.empty() && root.back() != '/') root += '/';
    const std::string resolved = Core::ResolvePath(path.ToStd());
    if (root.size() > 1 && resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0) {
        std::string name = resolved.substr(root.size());
        if (IsStoredName(name)) {
            for (char& c : name)
                if (c == '/') c = '\\';
            return Core::String(name);
        }
    }
    // A sheet outside the folder keeps the bare file name, as saves always held it: a load reads
    // only from inside the folder, so no other name could be read back, while the bare name still
    // finds a same-named sheet there as older saves do.
    return GetTextureFileName(path);
}

void SpriteAnimation::Save(Core::File& file) {
    file.WriteI32(static_cast<std::int32_t>(frames_.size()));
    for (const SpriteFrame& frame : frames_) {
        file.WriteI32(frame.column);
        file.WriteI32(frame.row);
        file.WriteF32(frame.delay);
    }
    Core::WriteString(file, name_);
    Core::WriteString(file, texture_ ? GetStoredTextureName(texture_->GetPath(), Core::String(DefaultAnimationFolder()))
                                       : Core::String());
    file.WriteI32(loopStart_);
    file.WriteI32(loopEnd_);
    file.WriteI32(frameWidth_);
    file.WriteI32(frameHeight_);
}

void SpriteAnimation::Load(Core::File& file) {
    std::int32_t count = -1;
    if (!file.ReadI32(count)) return;
    if (count < 0 || static_cast<std::uint64_t>(count) * kFrameRecordBytes > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<SpriteFrame> frames(static_cast<std::size_t>(count));
    for (SpriteFrame& frame : frames) {
        file.ReadI32(frame.column);
        file.ReadI32(frame.row);
        file.ReadF32(frame.delay);
    }
    Core::String name;
    Core::ReadString(file, name);
    std::string textureName;
    Core::ReadString(file, textureName);
    std::int32_t sizes[4] = {};
    for (std::int32_t& value : sizes) file.ReadI32(value);
    if (file.Fail()) return;

    const std::int32_t lastFrame = count > 0 ? count - 1 : 0;
    const auto inList = [lastFrame](std::int32_t frame) { return frame >= 0 && frame <= lastFrame; };
    if (!inList(sizes[0]) || !inList(sizes[1]) || (!textureName.empty() && !IsStoredName(textureName))) {
        file.SetFailed();
        return;
    }

    frames_ = std::move(frames);
    name_ = name;
    loopStart_ = sizes[0];
    loopEnd_ = sizes[1];
    frameWidth_ = sizes[2];
    frameHeight_ = sizes[3];
    texture_.Release();
    if (!textureName.empty()) {
        const std::string full = Core::ResolvePath(Core::ToNativePath(AnimationFolder() + "\\" + textureName));
        texture_ = Renderer::TextureOGL::Load(full.c_str(), true);
    }
}

}  // namespace Engine
