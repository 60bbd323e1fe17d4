/*
 * Plays a parsed schedule by writing the bytes of each due message to a raw MIDI device file.
 * Configure opens the device and must succeed before Play, which loads the schedule and notes the
 * start time; Update then compares the clock with that start and sends through Send and SendShort.
 * The place in the piece is held by the next event's index and the start time, which a suspension
 * shifts. A failed write is thrown from SendShort through the calls above it.
 */
#include "audio/midi/midi_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "base/error.h"
#include "base/files/files.h"
#include "base/numbers/rounding.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr std::string_view LinuxPrefix = "linux:";
constexpr std::uint64_t MaximumFileBytes = 16ull << 20;

// Guards the lister, which is shared by all players.
std::mutex lister_lock;
VuldoMidiOutputRuntimeV01::DeviceLister& Lister() {
  static VuldoMidiOutputRuntimeV01::DeviceLister lister;
  return lister;
}

// The raw MIDI device files of the sound cards: /dev/snd/midiC<card>D<device>.
std::vector<VuldoMidiOutputDeviceV01> RawDeviceFiles() {
  std::vector<VuldoMidiOutputDeviceV01> devices;
  std::error_code error;
  // With the error code given, a directory that cannot be opened yields an empty list instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("midiC")) continue;
    // For midiC1D0 the id is "linux:/dev/snd/midiC1D0" and the name "MIDI C1D0".
    devices.push_back({std::string(LinuxPrefix) + entry.path().string(), "MIDI " + name.substr(4)});
  }
  // Directory order is unspecified. Ids compare as text, so card 10 comes before card 2.
  std::sort(devices.begin(), devices.end(),
            [](const auto& a, const auto& b) { return a.DeviceId < b.DeviceId; });
  return devices;
}

// Gain 0.5 on 127 gives 63.5, which rounds to 64. The clamp keeps the result a valid data byte.
std::uint8_t ScaledVolume(float gain, double value) {
  return static_cast<std::uint8_t>(
      std::clamp(RoundHalfToEven(static_cast<double>(gain) * value), 0.0, 127.0));
}

}  // namespace

std::vector<VuldoMidiOutputDeviceV01> VuldoMidiOutputRuntimeV01::EnumerateDevices() {
  DeviceLister lister;
  {
    // Copied under the lock but called after its release, so a lister may itself call
    // ReplaceDeviceLister without a deadlock.
    const std::lock_guard guard(lister_lock);
    lister = Lister();
  }
  return lister ? lister() : RawDeviceFiles();
}

void VuldoMidiOutputRuntimeV01::ReplaceDeviceLister(DeviceLister lister) {
  const std::lock_guard guard(lister_lock);
  Lister() = std::move(lister);
}

std::string VuldoMidiOutputRuntimeV01::DisplayName(std::string_view device_id) {
  for (const VuldoMidiOutputDeviceV01& device : EnumerateDevices())
    if (device.DeviceId == device_id && !device.DisplayName.empty()) return device.DisplayName;
  return IsBlank(device_id) ? "Unavailable" : std::string(device_id);
}

std::pair<std::size_t, double> VuldoMidiOutputRuntimeV01::ValidateMidiForTesting(
    std::span<const std::uint8_t> bytes) {
  const VuldoParsedMidiV01 parsed = VuldoMidiFileV01::Parse(bytes);
  return {parsed.Events.size(), parsed.DurationSeconds};
}

// Notes off has to go out while the device is still open. An error leaving a destructor would end
// the process, so it is caught and the device is closed all the same.
VuldoMidiOutputRuntimeV01::~VuldoMidiOutputRuntimeV01() {
  try {
    Stop();
  } catch (const Error&) {
    // A device that went away while notes sounded has nothing left to silence.
  }
  CloseOutput();
}

void VuldoMidiOutputRuntimeV01::Configure(const std::string& device_id) {
  if (device_id == configured_device_id_ && OutputOpen()) return;
  // The old device is closed before the new id is checked, so any failure below leaves no output
  // open and the id empty.
  CloseOutput();
  const std::vector<VuldoMidiOutputDeviceV01> devices = EnumerateDevices();
  const bool listed = std::any_of(devices.begin(), devices.end(),
                                  [&](const auto& device) { return device.DeviceId == device_id; });
  RequireOperation(listed, "MIDI_OUTPUT_DEVICE_UNAVAILABLE:{}", device_id);
  // The Windows MIDI service does not exist here, so only device files open.
  RequireOperation(device_id.starts_with(LinuxPrefix), "MIDI_OUTPUT_DEVICE_INVALID:{}", device_id);
  const std::string path = device_id.substr(LinuxPrefix.size());
  // Opened without waiting (a pipe with no reader fails at once), then written to in full.
  const int device = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  RequireOperation(device >= 0, "MIDI_OUTPUT_OPEN_FAILED:{}", errno);
  ::fcntl(device, F_SETFL, ::fcntl(device, F_GETFL) & ~O_NONBLOCK);
  device_ = device;
  configured_device_id_ = device_id;
}

void VuldoMidiOutputRuntimeV01::CloseOutput() {
  if (device_ >= 0) ::close(device_);
  device_ = -1;
  configured_device_id_.clear();
}

void VuldoMidiOutputRuntimeV01::Play(const std::filesystem::path& path, bool loop, float volume, double now) {
  RequireOperation(OutputOpen(), "MIDI_OUTPUT_NOT_CONFIGURED");
  // Runs before the new file is read, so a file that fails to parse still ends the earlier piece.
  Stop();
  VuldoParsedMidiV01 parsed = VuldoMidiFileV01::Parse(ReadFileBytes(path, MaximumFileBytes));
  events_ = std::move(parsed.Events);
  loop_ = loop;
  duration_seconds_ = parsed.DurationSeconds;
  gain_ = std::clamp(volume, 0.0f, 1.0f);
  next_event_ = 0;
  started_at_ = now;
  // A piece started during a suspension waits at its beginning: played at 10 and resumed at 14,
  // its start moves from 10 to 14.
  if (suspended_) suspended_at_ = now;
  is_playing_ = true;
  SendChannelVolume();
  Update(now);
}

void VuldoMidiOutputRuntimeV01::Update(double now) {
  if (!is_playing_ || suspended_) return;
  const double elapsed = std::max(0.0, now - started_at_);
  // After a long frame all overdue events go out at once, in order. The index moves on before the
  // send, so an event whose write failed is not sent again.
  while (next_event_ < events_.size() && events_[next_event_].Seconds <= elapsed)
    Send(events_[next_event_++]);
  if (elapsed < duration_seconds_) return;
  AllNotesOff();
  if (loop_) {
    next_event_ = 0;
    // The new round counts from this call, not from the exact end. Events at second 0 follow with
    // the next Update.
    started_at_ = now;
    // The piece may have changed channel volumes, so they are set back to the gain for the new
    // round.
    SendChannelVolume();
  } else {
    is_playing_ = false;
  }
}

void VuldoMidiOutputRuntimeV01::SetGain(float volume) {
  gain_ = std::clamp(volume, 0.0f, 1.0f);
  if (OutputOpen()) SendChannelVolume();
}

void VuldoMidiOutputRuntimeV01::SetSuspended(bool value, double now) {
  // A repeated suspension must not move suspended_at_, or the time already spent suspended would
  // count as played.
  if (value == suspended_) return;
  suspended_ = value;
  if (value) {
    suspended_at_ = now;
    if (is_playing_ && OutputOpen()) AllNotesOff();
    return;
  }
  if (!is_playing_) return;
  // Started at 10, suspended at 15 and resumed at 18, the start becomes 13 and the elapsed time is
  // still 5 seconds.
  started_at_ += std::max(0.0, now - suspended_at_);
  if (OutputOpen()) SendChannelVolume();
}

void VuldoMidiOutputRuntimeV01::Stop() {
  if (OutputOpen()) AllNotesOff();
  is_playing_ = false;
  next_event_ = 0;
  events_.clear();
  duration_seconds_ = 0;
  suspended_at_ = 0;
}

void VuldoMidiOutputRuntimeV01::AllNotesOff() {
  // Controller 123 is "all notes off" and acts on one channel, so it is sent to all 16.
  for (std::uint8_t channel = 0; channel < 16; ++channel)
    SendShort(static_cast<std::uint8_t>(0xB0 + channel), 123, 0, 3);
}

void VuldoMidiOutputRuntimeV01::SendChannelVolume() {
  const std::uint8_t value = ScaledVolume(gain_, 127.0);
  for (std::uint8_t channel = 0; channel < 16; ++channel)
    SendShort(static_cast<std::uint8_t>(0xB0 + channel), 7, value, 3);
}

void VuldoMidiOutputRuntimeV01::Send(const VuldoMidiScheduledEventV01& event) {
  // Controller 7 is the channel volume. The piece's own values are scaled too, or they would undo
  // the gain: 100 at gain 0.5 goes out as 50.
  const bool channel_volume = (event.Status & 0xF0) == 0xB0 && event.Data1 == 7;
  const std::uint8_t data2 = channel_volume ? ScaledVolume(gain_, event.Data2) : event.Data2;
  SendShort(event.Status, event.Data1, data2, event.Length);
}

void VuldoMidiOutputRuntimeV01::SendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                          std::int32_t length) {
  RequireOperation(OutputOpen(), "MIDI_OUTPUT_NOT_OPEN");
  const std::uint8_t bytes[] = {status, data1, data2};
  const std::size_t count = length == 2 ? 2 : 3;
  // A device whose reader went away must fail the write, not end the process: the broken-pipe signal is held
  // back while writing and taken off again.
  sigset_t broken_pipe;
  sigset_t before;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  // The mask belongs to this thread alone; the previous one is kept for restoring.
  pthread_sigmask(SIG_BLOCK, &broken_pipe, &before);
  std::size_t written = 0;
  int failure = 0;
  while (written < count) {
    const ssize_t result = ::write(device_, bytes + written, count - written);
    if (result < 0 && errno == EINTR) continue;
    // A result of zero counts as an I/O error, since retrying it could loop forever. A partial
    // write goes on with the remaining bytes.
    if (result <= 0) {
      failure = result < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(result);
  }
  if (failure == EPIPE) {
    // The zero timeout takes the pending signal without waiting. It must be gone before the mask
    // is restored, or it would be delivered then.
    const timespec now{};
    sigtimedwait(&broken_pipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Thrown only after the mask is restored, so an error does not leave the signal blocked.
  RequireOperation(failure == 0, "MIDI_OUTPUT_WRITE_FAILED:{}", failure);
}

}  // namespace vuldo
