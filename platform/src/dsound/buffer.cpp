// Secondary buffers. What they reproduce beyond the mix (mixer.h):
// - A control used without its DSBCAPS_CTRL* flag answers DSERR_CONTROLUNAVAIL, a
//   value out of its range DSERR_INVALIDPARAM.
// - Play continues from the play cursor, and on a playing buffer only changes the
//   looping flag; Stop keeps the cursor. A one-shot that ran to its end stays there:
//   Play then ends at once until SetCurrentPosition moves the cursor back (a looping
//   Play starts over from the first frame).
// - Lock hands out the region from the offset (the write cursor, or the whole buffer,
//   with the two DSBLOCK flags), in two parts when it runs past the end; without a
//   second pointer only the first part. Writing is allowed at any time: the mix sees
//   the samples as they are when it reaches them.
// Our choices: every buffer is mixed in software whatever its placement flags, the
// write cursor is the play cursor, the buffer is never lost, and sound is heard
// whatever the cooperative level and whichever window has the focus (no primary
// buffer, 3D, effects or position notifications).
#include "dsound/buffer.h"

#include <algorithm>

namespace vxplat {

namespace {

const DWORD kUnsupportedCaps = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLFX | DSBCAPS_CTRLPOSITIONNOTIFY;

HRESULT CheckFormat(const WAVEFORMATEX* f) {
    if (!f) return DSERR_INVALIDPARAM;
    if (f->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
    if (f->nChannels < 1 || f->nChannels > 2) return DSERR_BADFORMAT;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return DSERR_BADFORMAT;
    if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
    if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return DSERR_INVALIDPARAM;
    return DS_OK;
}

}  // namespace

SoundBuffer::SoundBuffer(DWORD flags, DWORD bytes) : m_flags(flags), m_bytes(bytes) {}

HRESULT SoundBuffer::Create(LPCDSBUFFERDESC desc, SoundBuffer** buffer) {
    *buffer = nullptr;
    if (!desc || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    if (desc->dwFlags & kUnsupportedCaps) return DSERR_UNSUPPORTED;
    if ((desc->dwFlags & DSBCAPS_LOCHARDWARE) && (desc->dwFlags & DSBCAPS_LOCSOFTWARE)) return DSERR_INVALIDPARAM;
    HRESULT hr = CheckFormat(desc->lpwfxFormat);
    if (FAILED(hr)) return hr;
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& format = *desc->lpwfxFormat;
    if (desc->dwBufferBytes < format.nBlockAlign) return DSERR_INVALIDPARAM;

    SoundBuffer* b = new SoundBuffer(desc->dwFlags, desc->dwBufferBytes);
    const uint8_t silence = format.wBitsPerSample == 8 ? 0x80 : 0x00;
    b->m_voice.samples = std::make_shared<std::vector<uint8_t>>(desc->dwBufferBytes, silence);
    b->m_voice.format = format;
    b->m_voice.format.cbSize = 0;
    b->m_voice.frames = desc->dwBufferBytes / format.nBlockAlign;
    b->m_voice.frequency = format.nSamplesPerSec;
    UpdateGains(b->m_voice);
    SoundGuard lock(SoundLock());
    AddVoice(&b->m_voice);
    *buffer = b;
    return DS_OK;
}

SoundBuffer* SoundBuffer::Duplicate(const SoundBuffer& original) {
    SoundGuard lock(SoundLock());
    SoundBuffer* b = new SoundBuffer(original.m_flags, original.m_bytes);
    b->m_voice = original.m_voice;
    b->m_voice.playing = false;
    b->m_voice.looping = false;
    b->m_voice.cursor = 0;
    UpdateGains(b->m_voice);  // stopped: at its settings, not half way through a glide
    AddVoice(&b->m_voice);
    return b;
}

SoundBuffer::~SoundBuffer() {
    SoundGuard lock(SoundLock());
    RemoveVoice(&m_voice);
}

HRESULT STDMETHODCALLTYPE SoundBuffer::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (IsEqualGUID(riid, IID_IDirectSoundBuffer) || IsEqualGUID(riid, IID_IDirectSoundBuffer8)) {
        AddRef();
        *ppvObject = static_cast<IDirectSoundBuffer8*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write) {
    SoundGuard lock(SoundLock());
    const DWORD frame = static_cast<DWORD>(std::min<uint64_t>(m_voice.cursor >> 32, m_voice.frames));
    const DWORD bytes = frame * m_voice.format.nBlockAlign;
    if (play) *play = bytes;
    if (write) *write = bytes;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) {
    if (!format) {
        if (!written) return DSERR_INVALIDPARAM;
        *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *format = m_voice.format;
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::GetVolume(LPLONG volume) {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (!volume) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    *volume = m_voice.volume;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::GetPan(LPLONG pan) {
    if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (!pan) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    *pan = m_voice.pan;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::GetFrequency(LPDWORD frequency) {
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (!frequency) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    *frequency = m_voice.frequency;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::GetStatus(LPDWORD status) {
    if (!status) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    *status = m_voice.playing ? DSBSTATUS_PLAYING | (m_voice.looping ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1,
                                             LPVOID* part2, LPDWORD bytes2, DWORD flags) {
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = m_bytes;
    if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
    if (bytes == 0 || bytes > m_bytes || offset >= m_bytes) return DSERR_INVALIDPARAM;
    uint8_t* data = m_voice.samples->data();
    const DWORD first = std::min(bytes, m_bytes - offset);
    *part1 = data + offset;
    *bytes1 = first;
    if (part2) *part2 = bytes > first ? data : nullptr;
    if (bytes2) *bytes2 = part2 ? bytes - first : 0;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    // The priority and the voice-management flags need DSBCAPS_LOCDEFER, which we do not offer.
    if (reserved != 0 || priority != 0 || (flags & ~static_cast<DWORD>(DSBPLAY_LOOPING))) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    m_voice.looping = (flags & DSBPLAY_LOOPING) != 0;
    const uint64_t end = static_cast<uint64_t>(m_voice.frames) << 32;
    if (m_voice.cursor >= end) {
        if (!m_voice.looping) return DS_OK;  // a finished one-shot stays finished
        m_voice.cursor = 0;
    }
    m_voice.playing = true;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::SetCurrentPosition(DWORD position) {
    if (position >= m_bytes) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    m_voice.cursor = static_cast<uint64_t>(position / m_voice.format.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::SetVolume(LONG volume) {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    m_voice.volume = volume;
    UpdateGains(m_voice);
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::SetPan(LONG pan) {
    if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    m_voice.pan = pan;
    UpdateGains(m_voice);
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::SetFrequency(DWORD frequency) {
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = m_voice.format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    SoundGuard lock(SoundLock());
    m_voice.frequency = frequency;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::Stop() {
    SoundGuard lock(SoundLock());
    m_voice.playing = false;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    const uint8_t* begin = m_voice.samples->data();
    auto inside = [&](LPVOID p, DWORD n) {
        const uint8_t* q = static_cast<const uint8_t*>(p);
        return !p || (q >= begin && n <= m_bytes && q + n <= begin + m_bytes);
    };
    if (!part1 || !inside(part1, bytes1) || !inside(part2, bytes2)) return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT STDMETHODCALLTYPE SoundBuffer::Restore() { return DS_OK; }

#ifdef _WIN32
HRESULT STDMETHODCALLTYPE SoundBuffer::GetCaps(LPDSBCAPS caps) {
    if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
    caps->dwFlags = m_flags | DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = m_bytes;
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}
#endif

}  // namespace vxplat
