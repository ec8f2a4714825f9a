#pragma once
// Byte streams through which objects save and load their state, and the object stream on top.
//
// Every file has a sticky failure flag: a short read, a failed write, a record that breaks the
// object-stream rules or a length beyond its limit sets it, and it stays set. Loaders check
// Fail() after reading; a failed read never leaves bytes past the end of a buffer touched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"

namespace Core {

class Object;

constexpr std::uint32_t kMaxClassNameLength = 256;
constexpr std::uint32_t kMaxStringLength = 64u * 1024u * 1024u;

class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File() = default;

    // Both return false (and set the failure flag) unless every byte was written or read.
    // A short read leaves the rest of the destination unchanged.
    virtual bool Write(const void* data, std::size_t count) = 0;
    virtual bool Read(void* data, std::size_t count) = 0;

    // Writes a reference: the null marker, or the object's record (its state only the first time).
    virtual void WriteObject(Object* object);
    // Reads a reference. Null for the null marker and on any failure (then Fail() is true).
    // The caller keeps the objects alive with counted references; the file counts none. When a
    // read fails, the objects it made that no counted reference holds are deleted again.
    virtual Object* ReadObject();
    // The same, but a record whose object `accept` refuses fails the read (type-checked loading).
    using AcceptObject = bool (*)(const Object*);
    Object* ReadObjectChecked(AcceptObject accept);

    // How many bytes a read could still deliver at most; bounds lengths before allocating.
    virtual std::uint64_t Remaining() const = 0;

    // Where the next write lands, and a 32-bit value written again over four bytes already
    // written there: for a record that leads with the length of what follows it. A file that
    // cannot go back answers 0 and fails the rewrite.
    virtual std::uint64_t WritePosition() const { return 0; }
    virtual bool RewriteU32(std::uint64_t position, std::uint32_t value);

    bool Fail() const { return failed_; }
    void SetFailed() { failed_ = true; }

    // Fixed-width little-endian values, one field at a time.
    bool WriteU8(std::uint8_t value);
    bool WriteBool(bool value) { return WriteU8(value ? 1 : 0); }
    bool WriteU32(std::uint32_t value);
    bool WriteI32(std::int32_t value) { return WriteU32(static_cast<std::uint32_t>(value)); }
    bool WriteF32(float value);
    bool WriteF64(double value);

    // On failure the value is left as it was.
    bool ReadU8(std::uint8_t& value);
    bool ReadBool(bool& value);   // any non-zero byte reads as true
    bool ReadU32(std::uint32_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadF32(float& value);
    bool ReadF64(double& value);

protected:
    struct Entry {
        std::int32_t id;
        Object* object;
    };
    const Entry* FindById(std::int32_t id) const;
    const Entry* FindByObject(const Object* object) const;

private:
    Object* ReadObjectRecord();
    void DiscardObjectsFrom(std::size_t first);

    void AddEntry(std::int32_t id, Object* object);

    // The entries in the order they were made, and where each id and each object sits in it: a
    // stream of many objects looks every reference up in constant time.
    std::vector<Entry> table_;
    std::unordered_map<std::int32_t, std::size_t> indexById_;
    std::unordered_map<const Object*, std::size_t> indexByObject_;
    std::int32_t lastId_ = 0;
    int readDepth_ = 0;
    bool failed_ = false;
};

// Reads a reference that must be null or of class T (or derived from it).
template <class T>
T* ReadObjectAs(File& file) {
    return static_cast<T*>(file.ReadObjectChecked([](const Object* object) { return dynamic_cast<const T*>(object) != nullptr; }));
}

// A string as a 32-bit byte count and the bytes. Reading clears the destination first, keeps the
// text up to a zero byte, and fails on a count beyond kMaxStringLength or beyond the file's end.
File& WriteString(File& file, const String& text);
File& ReadString(File& file, String& text);
File& WriteString(File& file, const std::string& text);
File& ReadString(File& file, std::string& text);

class DiskFile : public File {
public:
    // kReplace writes like kWrite, but into a temporary file of its own beside `path`
    // (PartialWritePath); Close puts it on the disk (fsync) and renames it over `path` only when
    // every write succeeded. Otherwise the temporary goes and whatever `path` held stays as it
    // was, so a write cut short (a full disk, an error, the program killed) never leaves a file
    // half new, and two writes of one file at once (two games saving one name) each install a
    // whole file of their own, the later rename winning.
    //
    // A writer holds an exclusive lock (flock) on its temporary from making it until it is
    // renamed or removed; a temporary nobody holds is one a killed write left, and the next
    // replacing write of the same file removes it.
    enum Mode { kRead = 0, kWrite = 1, kReplace = 2 };

    // `path` may use backslashes; a missing file is matched case-insensitively inside its folder.
    // Failing to open leaves the file failed.
    DiskFile(const char* path, int mode);
    ~DiskFile() override;

    bool Write(const void* data, std::size_t count) override;
    bool Read(void* data, std::size_t count) override;
    std::uint64_t Remaining() const override;
    std::uint64_t WritePosition() const override;
    bool RewriteU32(std::uint64_t position, std::uint32_t value) override;

    bool IsOpen() const { return stream_ != nullptr; }
    // Flushes what was written (kReplace: and renames it into place); false when any write, the
    // flush or the rename failed.
    bool Close();

    // A fresh name for the temporary of a kReplace write of `nativePath`: a hidden name in the
    // same folder (a rename never crosses file systems), "." + file name + "." + a token new to
    // every call + ".partial". The write makes the file only under a name nothing holds yet.
    static std::string PartialWritePath(const std::string& nativePath);
    // Whether a file name (no folder) is such a temporary, of any file; listings of saved files
    // skip them.
    static bool IsPartialWriteName(const std::string& fileName);
    // Whether a file name (no folder) is a temporary of the file named `targetName` in the same
    // folder: one of the names above, or the one name every write of it used before writes had
    // names of their own ("." + file name + ".partial").
    static bool IsPartialWriteNameOf(const std::string& fileName, const std::string& targetName);

    // The native path of the temporary this kReplace write goes through, until Close; empty
    // otherwise.
    const std::string& GetPartialPath() const { return partial_; }

private:
    bool OpenReplacing(const std::string& target);
    bool CloseReplacing();

    std::FILE* stream_ = nullptr;
    int mode_;
    std::string target_;    // kReplace: the native path the temporary replaces
    std::string partial_;   // kReplace: the temporary, while this write holds it
    int partialLock_ = -1;  // kReplace: a descriptor of the temporary holding its lock until the rename
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

class MemoryFile : public File {
public:
    MemoryFile() = default;
    MemoryFile(const void* data, std::size_t count);

    bool Write(const void* data, std::size_t count) override;   // appends; the read position stays
    bool Read(void* data, std::size_t count) override;          // bounds-checked
    std::uint64_t Remaining() const override { return buffer_.size() - position_; }
    std::uint64_t WritePosition() const override { return buffer_.size(); }
    bool RewriteU32(std::uint64_t position, std::uint32_t value) override;

    std::size_t GetSize() const { return buffer_.size(); }
    const std::uint8_t* GetData() const { return buffer_.data(); }
    std::size_t GetPosition() const { return position_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
};

}  // namespace Core
