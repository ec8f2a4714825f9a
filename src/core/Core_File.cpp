#include "Core_File.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Core_ByteOrder.h"
#include "Core_Object.h"
#include "Core_Path.h"

namespace Core {

namespace {
// A replacing write is a write: only where the bytes end up differs.
bool IsWriting(int mode) { return mode == DiskFile::kWrite || mode == DiskFile::kReplace; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Fixed-width values

bool File::WriteU8(std::uint8_t value) { return Write(&value, 1); }

bool File::WriteU32(std::uint32_t value) {
    std::uint8_t bytes[sizeof value];
    StoreLE(bytes, value);
    return Write(bytes, sizeof bytes);
}

bool File::RewriteU32(std::uint64_t, std::uint32_t) {
    SetFailed();
    return false;
}

namespace {

// Reads one field whole or not at all: on a short read the value stays as it was.
template <class T>
bool ReadField(File& file, T& value) {
    std::uint8_t bytes[sizeof(T)];
    if (!file.Read(bytes, sizeof bytes)) return false;
    value = LoadLE<T>(bytes);
    return true;
}

template <class T>
bool WriteField(File& file, T value) {
    std::uint8_t bytes[sizeof(T)];
    StoreLE(bytes, value);
    return file.Write(bytes, sizeof bytes);
}

}  // namespace

bool File::WriteF32(float value) { return WriteField(*this, value); }

bool File::WriteF64(double value) { return WriteField(*this, value); }

bool File::ReadU8(std::uint8_t& value) { return ReadField(*this, value); }

bool File::ReadBool(bool& value) {
    std::uint8_t byte;
    if (!Read(&byte, 1)) return false;
    value = byte != 0;
    return true;
}

bool File::ReadU32(std::uint32_t& value) { return ReadField(*this, value); }

bool File::ReadI32(std::int32_t& value) { return ReadField(*this, value); }

bool File::ReadF32(float& value) { return ReadField(*this, value); }

bool File::ReadF64(double& value) { return ReadField(*this, value); }

// ---------------------------------------------------------------------------------------------
// Strings

namespace {

// Reads a counted string into `bytes`; false (file failed) on a count beyond the limit or the end.
bool ReadCountedBytes(File& file, std::uint32_t limit, std::vector<char>& bytes) {
    std::uint32_t count = 0;
    if (!file.ReadU32(count)) return false;
    if (count > limit || count > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    bytes.resize(count);
    return count == 0 || file.Read(bytes.data(), count);
}

// The text up to the first zero byte.
std::size_t TextLength(const std::vector<char>& bytes) {
    if (bytes.empty()) return 0;
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()) : bytes.size();
}

template <class Text>
File& WriteText(File& file, const Text& text) {
    if (text.size() > kMaxStringLength) {
        file.SetFailed();
        return file;
    }
    if (file.WriteU32(static_cast<std::uint32_t>(text.size())) && !text.empty()) file.Write(text.data(), text.size());
    return file;
}

template <class Text>
File& ReadText(File& file, Text& text) {
    std::vector<char> bytes;
    if (ReadCountedBytes(file, kMaxStringLength, bytes)) text.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(TextLength(bytes)));
    return file;
}

}  // namespace

File& WriteString(File& file, const String& text) { return WriteText(file, text); }
File& ReadString(File& file, String& text) { return ReadText(file, text); }
File& WriteString(File& file, const std::string& text) { return WriteText(file, text); }
File& ReadString(File& file, std::string& text) { return ReadText(file, text); }

// ---------------------------------------------------------------------------------------------
// The object stream

const File::Entry* File::FindById(std::int32_t id) const {
    const auto found = indexById_.find(id);
    return found == indexById_.end() ? nullptr : &table_[found->second];
}

const File::Entry* File::FindByObject(const Object* object) const {
    const auto found = indexByObject_.find(object);
    return found == indexByObject_.end() ? nullptr : &table_[found->second];
}

void File::AddEntry(std::int32_t id, Object* object) {
    // The first entry of an id or an object is the one a lookup finds.
    indexById_.emplace(id, table_.size());
    indexByObject_.emplace(object, table_.size());
    table_.push_back({id, object});
}

void File::WriteObject(Object* object) {
    if (!object) {
        WriteU8(0);
        return;
    }
    WriteU8(1);
    const std::string name = object->GetClassName();
    if (const Entry* entry = FindByObject(object)) {
        WriteString(*this, name);
        WriteI32(entry->id);
        return;
    }
    // The entry goes in before Save runs, so an object reached again while its own state is being
    // written (a cycle) becomes a reference.
    const std::int32_t id = ++lastId_;
    AddEntry(id, object);
    WriteString(*this, name);
    WriteI32(id);
    object->Save(*this);
}

namespace {

// Each record read inside another's Load costs the reader a few stack frames: a forged stream of
// records nested tens of thousands deep would overflow the stack. Far deeper than anything the
// engine writes (its object trees are a handful of levels, a mounted or scene tree at most 64).
constexpr int kMaxObjectNesting = 512;

}  // namespace

Object* File::ReadObject() { return ReadObjectChecked(nullptr); }

Object* File::ReadObjectChecked(AcceptObject accept) {
    if (failed_) return nullptr;
    const std::size_t firstNew = table_.size();
    ++readDepth_;
    if (readDepth_ > kMaxObjectNesting) SetFailed();
    Object* object = failed_ ? nullptr : ReadObjectRecord();
    if (object && accept && !accept(object)) SetFailed();
    --readDepth_;
    if (readDepth_ == 0) {
        if (failed_) {
            DiscardObjectsFrom(firstNew);
            return nullptr;
        }
        // The read is complete: its objects are the caller's now, counted or not.
        for (std::size_t i = firstNew; i < table_.size(); ++i) --table_[i].object->refCount_;
    }
    return failed_ ? nullptr : object;
}

Object* File::ReadObjectRecord() {
    std::uint8_t marker = 0;
    if (!ReadU8(marker)) return nullptr;
    if (marker == 0) return nullptr;
    if (marker != 1) {
        SetFailed();
        return nullptr;
    }
    std::vector<char> nameBytes;
    if (!ReadCountedBytes(*this, kMaxClassNameLength, nameBytes)) return nullptr;
    const std::string name(nameBytes.begin(), nameBytes.end());
    std::int32_t id = 0;
    if (!ReadI32(id)) return nullptr;

    if (const Entry* entry = FindById(id)) {
        // A back-reference must name the class it was first written with.
        if (name != entry->object->GetClassName()) {
            SetFailed();
            return nullptr;
        }
        return entry->object;
    }
    // New objects arrive numbered in order; anything else is a damaged or forged stream.
    if (id != lastId_ + 1) {
        SetFailed();
        return nullptr;
    }
    Object* object = CreateObjectByName(name.c_str());
    if (!object) {
        // The unknown object's state follows with no length, so nothing after it can be read.
        SetFailed();
        return nullptr;
    }
    lastId_ = id;
    AddEntry(id, object);
    // Held while the read lasts, so a loader that counts an object and lets it go again cannot
    // delete what a later back-reference will name.
    object->AddRef();
    object->Load(*this);
    return object;
}

void File::DiscardObjectsFrom(std::size_t first) {
    // Objects made by a failed read go away unless a counted reference outside still holds them.
    // Each is still held once by the read, so cascading releases never reach an object already
    // deleted: an object goes only when its own hold is dropped last.
    std::vector<Object*> made;
    for (std::size_t i = first; i < table_.size(); ++i) {
        made.push_back(table_[i].object);
        // Only entries from `first` on point at these positions, so only they are forgotten.
        const auto byId = indexById_.find(table_[i].id);
        if (byId != indexById_.end() && byId->second == i) indexById_.erase(byId);
        const auto byObject = indexByObject_.find(table_[i].object);
        if (byObject != indexByObject_.end() && byObject->second == i) indexByObject_.erase(byObject);
    }
    table_.resize(first);
    for (Object* object : made) object->ReleaseRef();
}

// ---------------------------------------------------------------------------------------------
// DiskFile

namespace {

const char kPartialPrefix[] = ".";
const char kPartialSuffix[] = ".partial";
constexpr std::size_t kPartialTokenLength = 16;   // hex digits
// Names are drawn afresh when one is taken; this many taken in a row means the folder is not
// usable (the drawing cannot repeat that often by chance).
constexpr int kPartialNameAttempts = 64;

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Where the file name starts in a native path: after its last slash.
std::size_t NameStartOf(const std::string& nativePath) {
    const std::size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string FolderOf(const std::string& nativePath) {
    const std::size_t nameStart = NameStartOf(nativePath);
    return nameStart == 0 ? std::string(".") : nativePath.substr(0, nameStart);
}

std::string FileNameOf(const std::string& nativePath) { return nativePath.substr(NameStartOf(nativePath)); }

// Sixteen hex digits that differ between calls, threads and processes (forks included: the
// process id is mixed in at every call). Exclusive creation settles the rare repeat.
std::string PartialToken() {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t x = now ^ (static_cast<std::uint64_t>(getpid()) << 32) ^
                      (counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull);
    // splitmix64's finish: every input bit reaches every output bit.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    static const char kDigits[] = "0123456789abcdef";
    std::string token(kPartialTokenLength, '0');
    for (std::size_t i = 0; i < kPartialTokenLength; ++i, x >>= 4) token[i] = kDigits[x & 15u];
    return token;
}

bool IsPartialToken(const std::string& text) {
    if (text.size() != kPartialTokenLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool LockExclusive(int descriptor, bool wait) {
    int result;
    do {
        result = flock(descriptor, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Whether `path` still names the file open as `descriptor`.
bool NamesOpenFile(const std::string& path, int descriptor) {
    struct stat open {}, named {};
    return fstat(descriptor, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Removes the temporaries of `targetName` in `folder` that no writer holds: a write killed
// half-way leaves its temporary unlocked, a live write keeps its own locked to the end.
void RemoveAbandonedPartials(const std::string& folder, const std::string& targetName) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> abandoned;
    while (const dirent* entry = readdir(listing)) {
        if (DiskFile::IsPartialWriteNameOf(entry->d_name, targetName)) abandoned.emplace_back(entry->d_name);
    }
    closedir(listing);
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : abandoned) {
        const std::string path = prefix + name;
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0) continue;
        struct stat info {};
        // Holding the lock, the name is checked again: a writer that finished meanwhile renamed it.
        if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && LockExclusive(descriptor, false) &&
            NamesOpenFile(path, descriptor)) {
            unlink(path.c_str());
        }
        close(descriptor);
    }
}

// Puts a rename on the disk as well as the file's bytes; best effort, the bytes are already there.
void SyncFolderOf(const std::string& nativePath) {
    const int descriptor = open(FolderOf(nativePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

std::string DiskFile::PartialWritePath(const std::string& nativePath) {
    const std::size_t nameStart = NameStartOf(nativePath);
    return nativePath.substr(0, nameStart) + kPartialPrefix + nativePath.substr(nameStart) + "." + PartialToken() +
           kPartialSuffix;
}

bool DiskFile::IsPartialWriteName(const std::string& fileName) {
    return fileName.size() > sizeof kPartialPrefix - 1 + sizeof kPartialSuffix - 1 &&
           fileName.compare(0, sizeof kPartialPrefix - 1, kPartialPrefix) == 0 && EndsWith(fileName, kPartialSuffix);
}

bool DiskFile::IsPartialWriteNameOf(const std::string& fileName, const std::string& targetName) {
    const std::string head = kPartialPrefix + targetName;
    if (targetName.empty() || !IsPartialWriteName(fileName) || fileName.compare(0, head.size(), head) != 0) {
        return false;
    }
    const std::string rest = fileName.substr(head.size(), fileName.size() - head.size() - (sizeof kPartialSuffix - 1));
    return rest.empty() || (rest[0] == '.' && IsPartialToken(rest.substr(1)));
}

DiskFile::DiskFile(const char* path, int mode) : mode_(mode) {
    if (!path || (mode != kRead && mode != kWrite && mode != kReplace)) {
        SetFailed();
        return;
    }
    const std::string native = ResolvePath(path);
    if (mode == kReplace) {
        if (!OpenReplacing(native)) SetFailed();
        return;
    }
    stream_ = std::fopen(native.c_str(), mode == kRead ? "rb" : "wb");
    if (!stream_) {
        SetFailed();
        return;
    }
    if (mode == kRead) {
        struct stat info {};
        if (fstat(fileno(stream_), &info) == 0 && S_ISREG(info.st_mode)) {
            size_ = static_cast<std::uint64_t>(info.st_size);
        } else {
            std::fclose(stream_);
            stream_ = nullptr;
            SetFailed();
        }
    }
}

// Makes a temporary under a name of its own and holds it: created exclusively, so no other write
// shares it, and locked before use. A lock that came too late (the name was taken for a killed
// write's temporary and removed first) shows as a name that no longer names the file, and the
// write starts over under a new name.
bool DiskFile::OpenReplacing(const std::string& target) {
    target_ = target;
    RemoveAbandonedPartials(FolderOf(target), FileNameOf(target));
    for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
        const std::string partial = PartialWritePath(target);
        const int descriptor = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // A file system without locks leaves every temporary unlocked, and so never removes one.
        if (LockExclusive(descriptor, true) && !NamesOpenFile(partial, descriptor)) {
            close(descriptor);
            continue;
        }
        const int streamDescriptor = dup(descriptor);
        std::FILE* stream = streamDescriptor < 0 ? nullptr : fdopen(streamDescriptor, "wb");
        if (!stream) {
            if (streamDescriptor >= 0) close(streamDescriptor);
            unlink(partial.c_str());
            close(descriptor);
            return false;
        }
        stream_ = stream;
        partial_ = partial;
        partialLock_ = descriptor;
        return true;
    }
    return false;
}

DiskFile::~DiskFile() { Close(); }

bool DiskFile::Close() {
    if (mode_ == kReplace) return CloseReplacing();
    if (!stream_) return !Fail();
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed) SetFailed();
    return closed && !Fail();
}

bool DiskFile::CloseReplacing() {
    if (!stream_) return !Fail();
    // The bytes must be on the disk before the name points at them: a rename that lands first
    // would, after a crash, leave the name on an empty or cut file.
    bool whole = !Fail() && std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
    whole = std::fclose(stream_) == 0 && whole;
    stream_ = nullptr;
    // The lock is let go only after the rename or the removal, so that no other write takes the
    // temporary for a killed one's meanwhile.
    whole = whole && std::rename(partial_.c_str(), target_.c_str()) == 0;
    if (!whole) unlink(partial_.c_str());
    close(partialLock_);
    partialLock_ = -1;
    partial_.clear();
    if (!whole) {
        SetFailed();
        return false;
    }
    SyncFolderOf(target_);
    return true;
}

bool DiskFile::Write(const void* data, std::size_t count) {
    if (!stream_ || !IsWriting(mode_) || Fail()) {
        SetFailed();
        return false;
    }
    if (count == 0) return true;
    if (std::fwrite(data, 1, count, stream_) != count) {
        SetFailed();
        return false;
    }
    return true;
}

bool DiskFile::Read(void* data, std::size_t count) {
    if (!stream_ || mode_ != kRead || Fail()) {
        SetFailed();
        return false;
    }
    if (count == 0) return true;
    const std::size_t got = std::fread(data, 1, count, stream_);
    position_ += got;
    if (got != count) {
        SetFailed();
        return false;
    }
    return true;
}

std::uint64_t DiskFile::Remaining() const {
    if (!stream_ || mode_ != kRead || position_ > size_) return 0;
    return size_ - position_;
}

std::uint64_t DiskFile::WritePosition() const {
    if (!stream_ || !IsWriting(mode_)) return 0;
    const long at = std::ftell(stream_);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

bool DiskFile::RewriteU32(std::uint64_t position, std::uint32_t value) {
    if (!stream_ || !IsWriting(mode_) || Fail() || position + 4 > WritePosition()) {
        SetFailed();
        return false;
    }
    std::uint8_t bytes[4];
    StoreLE(bytes, value);
    const bool rewritten = std::fseek(stream_, static_cast<long>(position), SEEK_SET) == 0 &&
                           std::fwrite(bytes, 1, sizeof bytes, stream_) == sizeof bytes;
    // Later writes go on at the end.
    if (std::fseek(stream_, 0, SEEK_END) != 0 || !rewritten) {
        SetFailed();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// MemoryFile

MemoryFile::MemoryFile(const void* data, std::size_t count) {
    if (data && count) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        buffer_.assign(bytes, bytes + count);
    }
}

bool MemoryFile::Write(const void* data, std::size_t count) {
    if (count == 0) return true;
    if (!data) {
        SetFailed();
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
}

bool MemoryFile::RewriteU32(std::uint64_t position, std::uint32_t value) {
    if (position > buffer_.size() || buffer_.size() - position < 4) {
        SetFailed();
        return false;
    }
    StoreLE(buffer_.data() + position, value);
    return true;
}

bool MemoryFile::Read(void* data, std::size_t count) {
    if (Fail() || count > buffer_.size() - position_) {
        SetFailed();
        return false;
    }
    if (count == 0) return true;
    std::memcpy(data, buffer_.data() + position_, count);
    position_ += count;
    return true;
}

}  // namespace Core
