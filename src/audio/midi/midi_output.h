// The MIDI file player: a Standard MIDI File sent, message by message, to a MIDI output device.
//
// Timing comes from outside: `Update` sends whatever is due at the real-time clock it is given, once a frame,
// so the frame interval is the resolution. At the end the file loops or stops, with all notes off. The gain
// scales every channel volume that goes out (rounded to the nearest value, halves to even). A suspension
// silences the sounding notes and freezes the schedule, which resumes where it stopped.
//
// Devices are raw MIDI device files, with ids "linux:" and the file's path; they are found in /dev/snd, and
// a test may replace the list. A device of the Windows MIDI service ("winmm:" and its index) is never
// present here. Parse failures are those of midi_file.h; device and playback failures are invalid-operation
// errors ("MIDI_OUTPUT_DEVICE_UNAVAILABLE:<id>"), which the music player turns into its PCM fallback.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/midi/midi_file.h"

namespace vuldo {

struct VuldoMidiOutputDeviceV01 {
  std::string DeviceId;
  std::string DisplayName;

  bool operator==(const VuldoMidiOutputDeviceV01&) const = default;
};

class VuldoMidiOutputRuntimeV01 {
 public:
  using DeviceLister = std::function<std::vector<VuldoMidiOutputDeviceV01>()>;
  using ParsedMidi = VuldoParsedMidiV01;
  using ScheduledEvent = VuldoMidiScheduledEventV01;

  // The devices present now.
  static std::vector<VuldoMidiOutputDeviceV01> EnumerateDevices();
  // Replaces how devices are found; an empty lister restores the search of /dev/snd.
  static void ReplaceDeviceLister(DeviceLister lister);
  // The listed device's name; otherwise "Unavailable" for a blank id, else the id itself.
  static std::string DisplayName(std::string_view device_id);
  static ParsedMidi Parse(std::span<const std::uint8_t> bytes) { return VuldoMidiFileV01::Parse(bytes); }
  // The number of scheduled events and the duration of a file.
  static std::pair<std::size_t, double> ValidateMidiForTesting(std::span<const std::uint8_t> bytes);

  VuldoMidiOutputRuntimeV01() = default;
  ~VuldoMidiOutputRuntimeV01();
  VuldoMidiOutputRuntimeV01(const VuldoMidiOutputRuntimeV01&) = delete;
  VuldoMidiOutputRuntimeV01& operator=(const VuldoMidiOutputRuntimeV01&) = delete;

  // Opens the listed device, closing the one before; nothing when it is open already.
  void Configure(const std::string& device_id);
  void CloseOutput();
  // Reads and parses the file and starts it at `now`, sending what is due at once.
  void Play(const std::filesystem::path& path, bool loop, float volume, double now);
  void Update(double now);
  void SetGain(float volume);
  void SetSuspended(bool value, double now);
  // All notes off; the schedule is dropped.
  void Stop();

  const std::string& DeviceId() const { return configured_device_id_; }
  bool OutputOpen() const { return device_ >= 0; }
  bool IsPlaying() const { return is_playing_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float Gain() const { return gain_; }

 private:
  void AllNotesOff();
  void SendChannelVolume();
  void Send(const VuldoMidiScheduledEventV01& event);
  void SendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t length);

  std::vector<VuldoMidiScheduledEventV01> events_;
  // The open device file, -1 when none.
  int device_ = -1;
  std::string configured_device_id_;
  std::size_t next_event_ = 0;
  double started_at_ = 0;
  double duration_seconds_ = 0;
  float gain_ = 1;
  bool suspended_ = false;
  double suspended_at_ = 0;
  bool is_playing_ = false;
  bool loop_ = false;
};

}  // namespace vuldo
