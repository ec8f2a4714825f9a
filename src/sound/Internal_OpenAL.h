#pragma once
// The sound engine's only door to OpenAL.
//
// Every call that OpenAL can refuse is bracketed: the error state is cleared before the call and
// read after it, and the result says whether OpenAL accepted the call. OpenAL keeps one error
// state per context, shared by every thread, so the engine serialises these calls with its
// instance mutex; an unserialised call could read another thread's error.
#include <cstdint>
#include <string>
#include <vector>

namespace Sound::AL {

// Opaque stand-ins for ALCdevice and ALCcontext.
struct Device;
struct Context;

enum class SourceState { Initial, Playing, Paused, Stopped, Unknown };

// The names OpenAL lists for output devices, in its order, and the default device's name.
void ListDevices(std::vector<std::string>& names, std::string& defaultName);
// Null name: OpenAL's own choice.
Device* OpenDevice(const char* name);
bool CloseDevice(Device* device);
Context* CreateContext(Device* device);
// Null unsets the current context.
bool MakeContextCurrent(Context* context);
void DestroyContext(Context* context);

// 0 when OpenAL does not know the name. Needs no context.
std::int32_t GetEnumValue(const char* name);
bool GetSpeedOfSound(float& speed);
// `model` is an index into the engine's table: 0 none, 1 inverse, 2 inverse clamped, 3 linear,
// 4 linear clamped, 5 exponent, 6 exponent clamped. Other indices are refused without a call.
bool SetDistanceModel(std::int32_t model);
constexpr std::int32_t kDistanceModelCount = 7;

bool SetListenerPosition(float x, float y, float z);
bool SetListenerGain(float gain);

bool GenSource(std::uint32_t& source);
bool DeleteSource(std::uint32_t source);
bool SetSourceRelative(std::uint32_t source, bool relative);
bool SetSourceLooping(std::uint32_t source, bool looping);
// Buffer 0 detaches every buffer.
bool SetSourceBuffer(std::uint32_t source, std::uint32_t buffer);
bool SetSourcePosition(std::uint32_t source, float x, float y, float z);
bool SetSourceGain(std::uint32_t source, float gain);
bool SetSourcePitch(std::uint32_t source, float pitch);
bool SetSourceReferenceDistance(std::uint32_t source, float distance);
bool GetSourceState(std::uint32_t source, SourceState& state);
bool GetBuffersProcessed(std::uint32_t source, std::int32_t& count);
bool GetBuffersQueued(std::uint32_t source, std::int32_t& count);
bool PlaySource(std::uint32_t source);
bool PauseSource(std::uint32_t source);
bool StopSource(std::uint32_t source);
bool RewindSource(std::uint32_t source);
bool QueueBuffers(std::uint32_t source, std::uint32_t count, const std::uint32_t* buffers);
bool UnqueueBuffers(std::uint32_t source, std::uint32_t count, std::uint32_t* buffers);

bool GenBuffers(std::uint32_t count, std::uint32_t* buffers);
bool DeleteBuffers(std::uint32_t count, const std::uint32_t* buffers);
bool BufferData(std::uint32_t buffer, std::int32_t format, const void* data, std::uint32_t size,
                std::uint32_t sampleRate);

}  // namespace Sound::AL
