// Sounds on the desktop: the WAV images are played from memory through Qt
// Multimedia's audio output, one at a time (a new sound replaces the one that
// plays), once, looped or waited for. The system's event sounds are a short tone
// of our own. With no audio device nothing plays and standard error says so once.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QEventLoop>
#include <QIODevice>
#include <QMediaDevices>
#include <QMessageLogContext>
#include <QtGlobal>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/os/sound.h"
#include "platform/qt/qt_services.h"

namespace {

struct Pcm {
  QAudioFormat format;
  QByteArray samples;
};

uint32_t LittleEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

QAudioFormat::SampleFormat SampleFormatOf(uint32_t tag, uint32_t bits) {
  if (tag == 1 && bits == 8) return QAudioFormat::UInt8;
  if (tag == 1 && bits == 16) return QAudioFormat::Int16;
  if (tag == 1 && bits == 32) return QAudioFormat::Int32;
  if (tag == 3 && bits == 32) return QAudioFormat::Float;
  return QAudioFormat::Unknown;
}

// The format chunk's body; false for a format the audio output cannot take.
bool ReadFormat(const uint8_t* body, std::size_t length, QAudioFormat& format) {
  if (length < 16) return false;
  uint32_t tag = LittleEndian(body, 2);
  if (tag == 0xFFFE && length >= 26) tag = LittleEndian(body + 24, 2);  // extensible: the sub-format's tag
  const uint32_t channels = LittleEndian(body + 2, 2);
  const uint32_t rate = LittleEndian(body + 4, 4);
  const QAudioFormat::SampleFormat sampleFormat = SampleFormatOf(tag, LittleEndian(body + 14, 2));
  if (sampleFormat == QAudioFormat::Unknown || channels == 0 || channels > 8 || rate == 0 || rate > 384000)
    return false;
  format.setSampleFormat(sampleFormat);
  format.setChannelCount(static_cast<int>(channels));
  format.setSampleRate(static_cast<int>(rate));
  return true;
}

// The PCM format and samples of a RIFF WAVE image; false for anything else.
bool ParseWave(const uint8_t* image, std::size_t size, Pcm& out) {
  if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  std::size_t pos = 12;
  while (pos + 8 <= size) {
    const std::size_t length = LittleEndian(image + pos + 4, 4);
    const std::size_t available = std::min(length, size - pos - 8);
    const uint8_t* body = image + pos + 8;
    if (std::memcmp(image + pos, "fmt ", 4) == 0) {
      if (!ReadFormat(body, available, out.format)) return false;
      haveFormat = true;
    } else if (std::memcmp(image + pos, "data", 4) == 0) {
      if (!haveFormat) return false;
      const std::size_t frame = static_cast<std::size_t>(out.format.bytesPerFrame());
      const std::size_t bytes = available - available % frame;
      out.samples = QByteArray(reinterpret_cast<const char*>(body), static_cast<qsizetype>(bytes));
      return bytes > 0;
    }
    pos += 8 + length + (length & 1);  // chunks are padded to even sizes
  }
  return false;
}

// The system's event sounds: a quarter second of a soft 880 Hz tone.
const Pcm& SystemTone() {
  static const Pcm tone = [] {
    Pcm pcm;
    pcm.format.setSampleFormat(QAudioFormat::Int16);
    pcm.format.setChannelCount(1);
    pcm.format.setSampleRate(22050);
    const int frames = 22050 / 4, fade = 220;
    pcm.samples.resize(frames * 2);
    auto* out = reinterpret_cast<int16_t*>(pcm.samples.data());
    for (int i = 0; i < frames; ++i) {
      const double envelope = std::min({1.0, i / double(fade), (frames - 1 - i) / double(fade)});
      out[i] = static_cast<int16_t>(9000.0 * envelope * std::sin(2.0 * M_PI * 880.0 * i / 22050.0));
    }
    return pcm;
  }();
  return tone;
}

// The samples as the audio output pulls them, from the start again when looping.
class PcmSource : public QIODevice {
 public:
  PcmSource(QByteArray samples, bool loop) : samples_(std::move(samples)), loop_(loop) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool Finished() const { return !loop_ && pos_ >= samples_.size(); }
  qint64 bytesAvailable() const override {
    return (loop_ ? samples_.size() : samples_.size() - pos_) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 max) override {
    qint64 done = 0;
    while (done < max) {
      if (pos_ >= samples_.size()) {
        if (!loop_) break;
        pos_ = 0;
      }
      const qint64 n = std::min<qint64>(max - done, samples_.size() - pos_);
      std::memcpy(data + done, samples_.constData() + pos_, static_cast<std::size_t>(n));
      pos_ += n;
      done += n;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray samples_;
  bool loop_;
  qint64 pos_ = 0;
};

struct Playing {
  std::unique_ptr<PcmSource> source;
  std::unique_ptr<QAudioSink> sink;  // after the source: goes first
};
Playing gPlaying;
QtSoundReport gReport;

void TellNoAudio() {
  if (gReport.noAudioTold) return;
  gReport.noAudioTold = true;
  std::fprintf(stderr, "veskal: no audio device; sounds are not played\n");
}

// Qt Multimedia says in a line of its own (uncategorised) that its sound
// server cannot be reached as it starts; the program's one line above says
// what that means. Its notes and warnings while it looks for the output are
// held back, anything graver passes.
QtMessageHandler gOtherMessages = nullptr;

void HoldBackMultimediaNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  if (gOtherMessages) gOtherMessages(type, context, text);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

QAudioDevice DefaultOutput() {
  gOtherMessages = qInstallMessageHandler(HoldBackMultimediaNotes);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  qInstallMessageHandler(gOtherMessages);
  return device;
}

void StopPlaying() {
  if (gPlaying.sink) gPlaying.sink->stop();
  gPlaying.sink.reset();
  gPlaying.source.reset();
}

// Runs Qt's events but no user input until the sound has ended (or well past its length).
void WaitForEnd(const Pcm& pcm) {
  QAudioSink* sink = gPlaying.sink.get();
  PcmSource* source = gPlaying.source.get();
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  bool ended = sink->state() != QAudio::ActiveState;
  QObject::connect(sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
    if (state != QAudio::StoppedState && (state != QAudio::IdleState || !source->Finished())) return;
    ended = true;
    loop.quit();
  });
  limit.start(static_cast<int>(pcm.format.durationForBytes(static_cast<qint32>(pcm.samples.size())) / 1000) + 1000);
  if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Once drained the output stays idle, so the last buffered samples are still heard.
  if (!ended && gPlaying.sink.get() == sink) StopPlaying();
}

void Play(const Pcm& pcm, unsigned flags) {
  StopPlaying();
  const QAudioDevice device = DefaultOutput();
  if (device.isNull()) {
    TellNoAudio();
    return;
  }
  const bool async = (flags & SND_ASYNC) != 0;
  gPlaying.source = std::make_unique<PcmSource>(pcm.samples, async && (flags & SND_LOOP) != 0);
  gPlaying.sink = std::make_unique<QAudioSink>(device, pcm.format);
  gPlaying.sink->start(gPlaying.source.get());
  if (gPlaying.sink->error() != QAudio::NoError) {
    StopPlaying();
    TellNoAudio();
    return;
  }
  ++gReport.started;
  if (!async) WaitForEnd(pcm);
}

}  // namespace

void QtPlaySoundImage(const uint8_t* image, std::size_t size, unsigned flags) {
  ++gReport.requests;
  Pcm pcm;
  if (!ParseWave(image, size, pcm)) {
    StopPlaying();  // no sound, or none we can play: what played stops
    return;
  }
  Play(pcm, flags);
}

void QtPlaySoundAlias(const std::string&, unsigned flags) {
  ++gReport.requests;
  Play(SystemTone(), flags);
}

void QtStopSounds() { StopPlaying(); }

QtSoundReport QtSoundState() {
  QtSoundReport report = gReport;
  report.playing = gPlaying.sink && gPlaying.sink->state() == QAudio::ActiveState;
  return report;
}
