/*
 * Runs one OpenAL source whose sound is a single buffer, an intro followed by a loop, or a ring of
 * streamed chunks. BindData picks the kind from the data's buffers, and the kind then decides how
 * looping, stopping and the periodic updates work. The setters at the top take the engine's
 * instance lock; the remaining methods take none and rely on their caller. A stream pulls chunks
 * through the decoder and pcm_ of its SoundData, so two instances streaming the same data would
 * disturb each other's position.
 */
#include "sound/Sound_SoundInstance.h"

#include <vector>

#include "sound/Internal_OpenAL.h"
#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"

namespace Sound {

// ---------------------------------------------------------------------------------------------
// Setters the framework calls directly

bool SoundInstance::SetPosition(const Math::Vector3& position) {
    SoundEngine::InstanceLock lock(engine_, false);
    if (!lock || !AL::SetSourcePosition(source_, position.x, position.y, position.z)) return false;
    position_ = position;
    return true;
}

// A flag the source has already is not set again: on a playing source OpenAL Soft waits for the
// mixer's pass in progress (it yields until the pass ends), which cost a frame that restarted a
// looping sound tens of milliseconds on a loaded machine.
bool SoundInstance::SetLooping(bool looping) {
    SoundEngine::InstanceLock lock(engine_, false);
    if (!lock) return false;
    if (created_ && (looping ? 1 : 0) == looping_) return true;
    return ApplyLooping(looping);
}

bool SoundInstance::SetGain(float gain) {
    SoundEngine::InstanceLock lock(engine_, false);
    if (!lock || !AL::SetSourceGain(source_, gain)) return false;
    gain_ = gain;
    return true;
}

bool SoundInstance::SetPitch(float pitch) {
    SoundEngine::InstanceLock lock(engine_, false);
    if (!lock || !AL::SetSourcePitch(source_, pitch)) return false;
    pitch_ = pitch;
    return true;
}

bool SoundInstance::SetReferenceDistance(float distance) {
    SoundEngine::InstanceLock lock(engine_, false);
    if (!lock || !AL::SetSourceReferenceDistance(source_, distance)) return false;
    referenceDistance_ = distance;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Life cycle, called by the engine with its instance mutex held (or with no thread running)

bool SoundInstance::ApplyLooping(bool looping) {
    // A source that loops its own queue does not report buffers as processed, so setting the flag
    // on a stream would end its refilling.
    if (kind_ == InstanceKind::Static && !AL::SetSourceLooping(source_, looping)) return false;
    looping_ = looping ? 1 : 0;
    return true;
}

bool SoundInstance::Create(bool listenerRelative, bool looping) {
    if (created_) return false;
    std::uint32_t source = 0;
    if (!AL::GenSource(source)) return false;
    source_ = source;
    if (!AL::SetSourceRelative(source_, listenerRelative)) {
        AL::DeleteSource(source_);
        source_ = 0;
        return false;
    }
    listenerRelative_ = listenerRelative ? 1 : 0;
    ApplyLooping(looping);
    created_ = 1;
    return true;
}

bool SoundInstance::StopSource() {
    if (!AL::StopSource(source_)) return false;
    active_ = 0;
    // The source is already stopped here, so Rewind sees it as not playing and refills the queue
    // without starting it again.
    if (kind_ == InstanceKind::Stream) Rewind();
    return true;
}

bool SoundInstance::BindData(SoundData* data) {
    if (!data) return Unbind();
    StopSource();
    // Buffers cannot be queued on a source that still has a static buffer attached, so the old
    // data has to go first.
    if (data_ && !Unbind()) return false;
    std::vector<std::uint32_t>& buffers = data->buffers_;
    const std::uint32_t count = static_cast<std::uint32_t>(buffers.size());
    if (count == 1) {
        if (!AL::SetSourceBuffer(source_, buffers[0])) return false;
        kind_ = InstanceKind::Static;
        // The flag passed to Create was only stored, because the kind was still Unbound. It
        // reaches the source here, which is why kind_ is set first.
        ApplyLooping(looping_ != 0);
        data_ = data;
        return true;
    }
    if (count < 2 || !AL::QueueBuffers(source_, count, buffers.data())) return false;
    // Two buffers with a non-zero introFraction_ make an intro and loop; two with 0, or three with
    // any fraction, make a stream.
    kind_ = count == 2 && data->introFraction_ != 0.0f ? InstanceKind::IntroAndLoop : InstanceKind::Stream;
    data_ = data;
    return true;
}

bool SoundInstance::Unbind() {
    StopSource();
    kind_ = InstanceKind::Unbound;
    if (!AL::SetSourceBuffer(source_, 0)) return false;
    data_ = nullptr;
    return true;
}

void SoundInstance::Release() {
    Unbind();
    if (source_ != 0) AL::DeleteSource(source_);
    source_ = 0;
    created_ = 0;
}

// At the end of the data, or when decoding fails, the buffer is given zero bytes, so
// RefillAllBuffers does not queue its old samples again.
bool SoundInstance::UploadNextChunk(std::uint32_t buffer) {
    std::uint32_t bytes = 0;
    if (data_->Decode(bytes) != kSoundOk) bytes = 0;
    return AL::BufferData(buffer, data_->alFormat_, data_->pcm_.get(), bytes, data_->sampleRate_);
}

bool SoundInstance::Rewind() {
    AL::SourceState state = AL::SourceState::Unknown;
    // Has to be read before the stop below, which would hide that the source was playing.
    const bool wasPlaying = AL::GetSourceState(source_, state) && state == AL::SourceState::Playing;
    if (kind_ == InstanceKind::Stream) {
        if (!AL::StopSource(source_)) return false;
        std::int32_t processed = 0;
        // Stopping turns the whole queue of a played source into processed buffers. A count of 0
        // means that nothing has played or nothing is queued, and the decoder is left where it is.
        if (data_ && AL::GetBuffersProcessed(source_, processed) && processed > 0) {
            data_->RewindDecoder();
            std::vector<std::uint32_t> done(static_cast<std::size_t>(processed));
            AL::UnqueueBuffers(source_, static_cast<std::uint32_t>(processed), done.data());
            // Goes through all buffers of the data and not just those unqueued, so a buffer that
            // UpdateStream left out at the end of the sound returns to the ring.
            for (std::uint32_t buffer : data_->buffers_) {
                std::uint32_t bytes = 0;
                if (data_->Decode(bytes) != kSoundOk || bytes == 0) continue;
                if (AL::BufferData(buffer, data_->alFormat_, data_->pcm_.get(), bytes, data_->sampleRate_))
                    AL::QueueBuffers(source_, 1, &buffer);
            }
        }
    }
    if (!AL::RewindSource(source_)) return false;
    if (wasPlaying) {
        if (!AL::PlaySource(source_)) return false;
        active_ = 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The streaming thread's pass

void SoundInstance::UpdateStatic() {
    AL::SourceState state = AL::SourceState::Unknown;
    const bool known = AL::GetSourceState(source_, state);
    // Paused counts as alive; a failed query is handled like a finished sound.
    if (known && (state == AL::SourceState::Playing || state == AL::SourceState::Paused)) return;
    // Finished: no longer active.
    if (AL::StopSource(source_)) active_ = 0;
}

void SoundInstance::UpdateIntroAndLoop() {
    std::int32_t processed = 0;
    if (!AL::GetBuffersProcessed(source_, processed)) return;
    if (processed == 1) {
        // The intro has played: the loop buffer, now alone in the queue, repeats.
        std::uint32_t intro = 0;
        if (AL::UnqueueBuffers(source_, 1, &intro)) AL::SetSourceLooping(source_, true);
    } else if (processed == 2 && data_ && data_->buffers_.size() == 2) {
        // The source ran past both buffers before this pass saw it.
        std::uint32_t both[2] = {};
        if (!AL::UnqueueBuffers(source_, 2, both)) return;
        // With both buffers processed the source has stopped, so unlike the case above it needs
        // its loop buffer queued again and an explicit play.
        std::uint32_t loop = data_->buffers_[1];
        AL::QueueBuffers(source_, 1, &loop);
        AL::SetSourceLooping(source_, true);
        if (AL::PlaySource(source_)) active_ = 1;
    }
}

void SoundInstance::RefillAllBuffers() {
    data_->RewindDecoder();
    for (std::uint32_t buffer : data_->buffers_) {
        UploadNextChunk(buffer);
        AL::QueueBuffers(source_, 1, &buffer);
    }
}

// First recycles the played buffers, then looks at whether the source is still running. While
// queued chunks play out after the last decode, the early return keeps the instance active.
void SoundInstance::UpdateStream() {
    if (!data_) return;
    std::int32_t processed = 0;
    if (AL::GetBuffersProcessed(source_, processed)) {
        for (std::int32_t i = 0; i < processed; ++i) {
            std::uint32_t buffer = 0;
            if (!AL::UnqueueBuffers(source_, 1, &buffer)) break;
            std::uint32_t bytes = 0;
            if (data_->Decode(bytes) != kSoundOk) bytes = 0;
            // Rewinding within the same pass puts the start of the sound right behind its last
            // chunk. It is tried once per buffer, so a sound without data gives 0 bytes instead of
            // spinning.
            if (bytes == 0 && looping_) {
                data_->RewindDecoder();
                if (data_->Decode(bytes) != kSoundOk) bytes = 0;
            }
            // With nothing decoded the buffer stays out of the queue.
            if (bytes > 0 && AL::BufferData(buffer, data_->alFormat_, data_->pcm_.get(), bytes, data_->sampleRate_))
                AL::QueueBuffers(source_, 1, &buffer);
        }
    }

    AL::SourceState state = AL::SourceState::Unknown;
    if (AL::GetSourceState(source_, state) &&
        (state == AL::SourceState::Playing || state == AL::SourceState::Paused))
        return;

    // The source has run dry.
    std::int32_t queued = 0;
    if (!AL::GetBuffersQueued(source_, queued)) queued = 0;
    if (queued > 0) {
        // An underrun: play what is queued.
        if (AL::PlaySource(source_)) active_ = 1;
        return;
    }
    // Reached with an empty queue, for example when looping was switched on after the last buffers
    // had been left out.
    if (looping_) {
        RefillAllBuffers();
        if (AL::PlaySource(source_)) active_ = 1;
        return;
    }
    // The stream has ended: ready it for the next Play from its beginning.
    AL::QueueBuffers(source_, static_cast<std::uint32_t>(data_->buffers_.size()), data_->buffers_.data());
    // Rewind resets the decoder only when it finds processed buffers. Those just queued count as
    // processed on a stopped source, so it takes them back and fills them from the first chunk.
    if (AL::StopSource(source_)) {
        active_ = 0;
        Rewind();
    }
}

}  // namespace Sound
