#pragma once
// Ogg Vorbis through vorbisfile: the process-wide table of decoder entry points, the file
// callbacks handed to ov_open_callbacks, and the read loop with the 5.1 channel reordering.
#include <cstddef>
#include <cstdint>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace Sound {

// Sound data reaches the decoder only through this table. The sound engine binds it when it is
// made and clears the bound flag when it is destroyed.
struct VorbisFileTable {
    int (*clear)(OggVorbis_File*) = nullptr;
    long (*read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
    int (*rawSeek)(OggVorbis_File*, ogg_int64_t) = nullptr;
    long (*bitrate)(OggVorbis_File*, int) = nullptr;
    ogg_int64_t (*pcmTotal)(OggVorbis_File*, int) = nullptr;
    double (*timeTotal)(OggVorbis_File*, int) = nullptr;
    vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
    vorbis_comment* (*comment)(OggVorbis_File*, int) = nullptr;
    int (*openCallbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
    ov_callbacks callbacks{};
    bool bound = false;
};

VorbisFileTable& GetVorbisFileTable();
// Fills the table and sets the flag; nothing when it is already bound.
void BindVorbisFile();
// Clears the flag, so that the next BindVorbisFile fills the table again.
void UnbindVorbisFile();
// Empties the entries of a table that is not bound.
void ClearUnboundVorbisFileTable();

// The callbacks over a C stream (the data source).
std::size_t FileRead(void* buffer, std::size_t size, std::size_t count, void* source);
int FileSeek(void* source, ogg_int64_t offset, int origin);
int FileClose(void* source);
long FileTell(void* source);

// Reads 16-bit signed little-endian PCM until `length` bytes are decoded or the decoder stops,
// then turns every complete 5.1 frame into OpenAL's channel order. Returns the bytes decoded.
std::uint32_t DecodeOgg(OggVorbis_File* decoder, std::uint8_t* buffer, std::uint32_t length,
                        std::uint16_t channels);

}  // namespace Sound
