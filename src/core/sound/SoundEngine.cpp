#include "core/sound/SoundEngine.h"
#include "core/sound/Synth.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include <algorithm>
#include <cmath>
#include <atomic>
#include <QCoreApplication>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace dorvali {

namespace {

SoundBuffer makeBuffer(std::vector<float> samples)
{
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

} // namespace

SoundEngine::SoundEngine(int voices, AudioDevice &device, Clock &clock, LogSink &log, Random &random,
                         Mixer::Now mixerClock)
    : device_(device), clock_(clock), log_(log), random_(random),
      mixer_(std::make_shared<Mixer>(std::max(1, voices), mixerClock)), voices_(size_t(std::max(1, voices))),
      banksNotice_([this] { takeFinished(); }), outputNotice_([this] { takeOutputReports(); })
{
    mixer_->setGain(volume_);
    idleTimer_.setSingleShot(true);
    idleTimer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&idleTimer_, &QTimer::timeout, &idleTimer_, [this] { runIdleCheck(); });
    outputWorker_ = std::make_unique<OutputWorker>(device_, mixer_, outputNotice_);
    worker_ = std::make_unique<BankWorker>([this](const Recipe &recipe, uint64_t ticket) {
        Bank bank = buildBank(recipe);
        {
            std::lock_guard lock(finishedMutex_);
            finished_.push_back({recipe, ticket, std::move(bank)});
        }
        banksNotice_.post();
    });
}

SoundEngine::~SoundEngine()
{
    worker_.reset();
    // Closes the output (the audio thread reads the mixer), waiting a
    // moment at most for a sound server that does not answer.
    outputWorker_.reset();
}

SoundEngine::Bank SoundEngine::buildBank(const Recipe &recipe)
{
    // Outside tonal notes, Delete shapes a sound exactly as an ordinary key
    // does and Return exactly as Space (only louder), so three renders per
    // seed give all five kinds.
    struct Job {
        KeyKind kind;
        uint64_t seed;
        std::optional<int> note;
        std::vector<float> samples; // before the kind's gain
    };
    std::vector<Job> jobs;
    std::vector<int> steps;
    if (recipe.isTonal()) {
        std::set<int> distinct(melody.begin(), melody.end());
        distinct.insert(0);
        distinct.insert(12);
        steps.assign(distinct.begin(), distinct.end());
        for (int k : steps) {
            jobs.push_back({KeyKind::key, uint64_t(k), k, {}});
            jobs.push_back({KeyKind::deleteKey, uint64_t(k), k, {}});
        }
    } else {
        for (KeyKind kind : {KeyKind::key, KeyKind::space, KeyKind::modifier}) {
            for (uint64_t seed = 1; seed <= 50; seed += 7)
                jobs.push_back({kind, seed, std::nullopt, {}});
        }
    }

    // Rendering is pure: share the sounds out over a few short-lived threads
    // and wait, so that a bank is ready within a few milliseconds.
    std::atomic<size_t> next{0};
    EnvelopeCache envelopes;
    auto work = [&] {
        std::vector<float> scratch;
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].samples =
                renderUnscaled(recipe, jobs[i].kind, jobs[i].seed, jobs[i].note, scratch, envelopes);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min<size_t>(std::min(cores, 8u) - 1, jobs.size());
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (size_t t = 0; t < helpers; ++t) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error &) {
                break; // no more threads to be had: the rest is done here
            }
        }
        work();
    }

    Bank bank;
    if (recipe.isTonal()) {
        size_t i = 0;
        for (int k : steps) {
            bank.notes[k] = makeBuffer(applyKindGain(std::move(jobs[i++].samples), KeyKind::key));
            bank.lowNotes[k] = makeBuffer(applyKindGain(std::move(jobs[i++].samples), KeyKind::deleteKey));
        }
        return bank;
    }
    auto &key = bank.variations[KeyKind::key];
    auto &space = bank.variations[KeyKind::space];
    auto &enter = bank.variations[KeyKind::enter];
    auto &del = bank.variations[KeyKind::deleteKey];
    auto &modifier = bank.variations[KeyKind::modifier];
    for (size_t v = 0; v < 8; ++v) {
        key.push_back(makeBuffer(applyKindGain(std::move(jobs[v].samples), KeyKind::key)));
        del.push_back(key.back()); // the same samples
        enter.push_back(makeBuffer(applyKindGain(jobs[8 + v].samples, KeyKind::enter)));
        space.push_back(makeBuffer(applyKindGain(std::move(jobs[8 + v].samples), KeyKind::space)));
        modifier.push_back(makeBuffer(applyKindGain(std::move(jobs[16 + v].samples), KeyKind::modifier)));
    }
    return bank;
}

void SoundEngine::ensureBank(const Recipe &recipe)
{
    if (banks_.count(recipe))
        return;
    if (preparing_.erase(recipe))
        worker_->withdraw(recipe); // one under way is dropped when it arrives
    banks_.emplace(recipe, buildBank(recipe));
}

void SoundEngine::prepareBank(const Recipe &recipe)
{
    owner_.assertCurrent("SoundEngine::prepareBank");
    if (banks_.count(recipe) || preparing_.count(recipe))
        return;
    const uint64_t ticket = ++tickets_;
    qCDebug(lcAudio) << "bank preparation" << ticket << "asked;" << banks_.size() << "banks ready";
    if (!worker_->ask(recipe, ticket)) {
        qCDebug(lcAudio) << "bank preparation" << ticket << "rendered on the main thread (no worker)";
        banks_.emplace(recipe, buildBank(recipe)); // no thread to be had: render here
        return;
    }
    preparing_.emplace(recipe, ticket);
}

void SoundEngine::takeFinished()
{
    owner_.assertCurrent("SoundEngine::takeFinished");
    std::vector<Finished> finished;
    {
        std::lock_guard lock(finishedMutex_);
        finished.swap(finished_);
    }
    for (Finished &f : finished) {
        auto it = preparing_.find(f.recipe);
        if (it == preparing_.end() || it->second != f.ticket)
            continue; // withdrawn, or asked again since
        preparing_.erase(it);
        qCDebug(lcAudio) << "bank preparation" << f.ticket << "finished";
        banks_.emplace(f.recipe, std::move(f.bank));
    }
}

void SoundEngine::finishPreparations()
{
    worker_->waitUntilIdle();
    takeFinished();
}

void SoundEngine::setFallback(const Recipe &recipe)
{
    fallback_ = recipe;
}

void SoundEngine::removeBank(const Recipe &recipe)
{
    owner_.assertCurrent("SoundEngine::removeBank");
    if (preparing_.erase(recipe))
        worker_->withdraw(recipe);
    banks_.erase(recipe);
    mixer_->collect();
}

const SoundEngine::Bank *SoundEngine::bank(const Recipe &recipe) const
{
    auto it = banks_.find(recipe);
    return it == banks_.end() ? nullptr : &it->second;
}

void SoundEngine::play(const Recipe &recipe, KeyKind kind, int code, bool random, float pan,
                       NotReady notReady)
{
    owner_.assertCurrent("SoundEngine::play");
    if (recipe.isTonal() && kind == KeyKind::modifier)
        return;
    lastSound_ = clock_.monotonic();
    // After a failed open the output is not tried again before its time:
    // the sound is lost (it would only wait for an output that is not there).
    const bool silent = waitingToRetry();
    if (!silent)
        requestStart();
    const Bank *b = bank(recipe);
    bool tonal = recipe.isTonal();
    if (!b && notReady == NotReady::playWhenReady) {
        // A click, not a key: it waits for the worker, or renders here.
        if (preparing_.count(recipe))
            finishPreparations();
        ensureBank(recipe);
        b = bank(recipe);
    }
    if (!b) {
        prepareBank(recipe);
        // Nothing waits on a key: it plays the fallback keyboard meanwhile.
        b = bank(fallback_);
        tonal = fallback_.isTonal();
        if (!b || (tonal && kind == KeyKind::modifier))
            return;
    }
    mixer_->collect();

    SoundBuffer buffer;
    if (tonal) {
        const std::map<int, SoundBuffer> *table = &b->notes;
        int step = 0;
        switch (kind) {
        case KeyKind::deleteKey:
            table = &b->lowNotes;
            step = 12;
            break;
        case KeyKind::space: step = 0; break;
        case KeyKind::enter: step = 12; break;
        default:
            step = melody[size_t(melodyIndex_ % int64_t(melody.size()))];
            ++melodyIndex_;
            break;
        }
        auto it = table->find(step);
        if (it == table->end() || !it->second)
            return;
        buffer = it->second;
    } else {
        auto it = b->variations.find(kind);
        if (it == b->variations.end() || it->second.empty())
            return;
        const auto &list = it->second;
        const int64_t count = int64_t(list.size());
        int64_t index;
        if (random) {
            index = random_.uniformInt(0, count - 1);
        } else {
            const int64_t r = random_.uniformInt(0, 1);
            // Non-negative remainder: codes outside the usual range still pick a sound.
            index = ((int64_t(code) * 3 + r) % count + count) % count;
        }
        buffer = list[size_t(std::clamp<int64_t>(index, 0, count - 1))];
    }

    float clamped = std::max(std::min(pan, 1.0f), -1.0f);
    if (std::isnan(clamped))
        clamped = 0.0f;
    const int index = nextVoice_;
    // The sound waits in the mixer's ring for the output, which is running
    // or about to start; if it cannot start, the sound is dropped. A full
    // ring (the audio thread stalled) refuses it: then the voice keeps what
    // it had and stays next.
    if (silent) {
        ++droppedSounds_;
    } else if (!mixer_->schedule(index, buffer, clamped)) {
        ++droppedSounds_;
        return;
    } else {
        tellOutput();
    }
    nextVoice_ = (nextVoice_ + 1) % voiceCount();
    VoiceState &v = voices_[size_t(index)];
    v.pan = clamped;
    v.buffer = std::move(buffer);
    ++v.scheduled;
    if (!v.playing)
        v.playing = true;
}

bool SoundEngine::isRunning() const
{
    return output_ == Output::running && outputWorker_->isRunning();
}

bool SoundEngine::isOutputBusy() const
{
    return outputWorker_->isBusy();
}

double SoundEngine::retryDelay(int failures)
{
    // 1 s, doubling, at most 30 s.
    return std::min(30.0, std::ldexp(1.0, std::clamp(failures, 1, 6) - 1));
}

bool SoundEngine::waitingToRetry() const
{
    return output_ == Output::failed && clock_.monotonic() < retryAt_;
}

void SoundEngine::requestStart()
{
    if (startPending_ || output_ == Output::starting || output_ == Output::running)
        return;
    startPending_ = true;
    QMetaObject::invokeMethod(&idleTimer_, [this] {
        if (startPending_)
            start();
    }, Qt::QueuedConnection);
}

void SoundEngine::tellOutput()
{
    if (output_ != Output::running)
        return; // the start asked for takes the waiting sounds
    if (outputWorker_->soundQueued() == OutputWorker::Nudge::notRunning) {
        // The output went away while we used it: the start opens it anew.
        output_ = Output::stopped;
        requestStart();
    }
}

void SoundEngine::start()
{
    owner_.assertCurrent("SoundEngine::start");
    startPending_ = false;
    if (output_ == Output::starting)
        return;
    if (output_ == Output::running && outputWorker_->isRunning())
        return;
    output_ = Output::starting;
    // The stretch the health line tells of begins here, before the output
    // thread takes (or drops) any waiting sound.
    if (!episodeOpen_) {
        episodeStart_ = health();
        episodeOpen_ = true;
    }
    outputWorker_->start();
    scheduleIdleCheck(idleSeconds);
}

void SoundEngine::prepareOutput()
{
    owner_.assertCurrent("SoundEngine::prepareOutput");
    if (output_ == Output::stopped)
        outputWorker_->prepare();
}

void SoundEngine::takeOutputReports()
{
    owner_.assertCurrent("SoundEngine::takeOutputReports");
    for (OutputWorker::Report &r : outputWorker_->takeReports()) {
        droppedSounds_ += r.dropped;
        switch (r.kind) {
        case OutputWorker::Report::Kind::started:
            failures_ = 0;
            retryAt_ = -std::numeric_limits<double>::infinity();
            outageLogged_ = false;
            if (output_ == Output::starting) {
                output_ = Output::running;
                for (VoiceState &v : voices_)
                    v.playing = true;
            }
            break;
        case OutputWorker::Report::Kind::failed:
            ++failures_;
            retryAt_ = clock_.monotonic() + retryDelay(failures_);
            if (output_ == Output::starting)
                output_ = Output::failed;
            qCDebug(lcAudio) << "audio output not opened; next try in" << retryDelay(failures_) << "s";
            if (!outageLogged_) {
                // Once per outage: the log hears of it once however often
                // it is tried again.
                log_.log(QStringLiteral("Dorvali audio failed to start: ") + r.error);
                outageLogged_ = true;
            }
            break;
        case OutputWorker::Report::Kind::idled:
            logEpisode();
            break;
        }
    }
    mixer_->collect();
}

void SoundEngine::settleOutput()
{
    outputWorker_->waitUntilIdle();
    takeOutputReports();
}

SoundEngine::Health SoundEngine::health() const
{
    const AudioDevice::Health d = device_.health();
    return {mixer_->blocksRendered(), d.lateBlocks, d.underruns, droppedSounds_ + mixer_->staleSounds()};
}

void SoundEngine::logEpisode()
{
    if (!episodeOpen_)
        return;
    episodeOpen_ = false;
    const Health now = health();
    log_.log(QStringLiteral("Dorvali audio: %1 blocks, %2 late, %3 underruns, %4 sounds dropped")
                 .arg(now.blocks - episodeStart_.blocks)
                 .arg(now.lateBlocks - episodeStart_.lateBlocks)
                 .arg(now.underruns - episodeStart_.underruns)
                 .arg(now.droppedSounds - episodeStart_.droppedSounds));
}

void SoundEngine::setVolume(double volume)
{
    volume_ = float(volume);
    mixer_->setGain(volume);
}

void SoundEngine::scheduleIdleCheck(double seconds)
{
    idleTimer_.stop();
    idleDelay_ = seconds;
    idleTimer_.start(std::max(0, int(std::ceil(seconds * 1000.0))));
}

void SoundEngine::runIdleCheck()
{
    owner_.assertCurrent("SoundEngine::runIdleCheck");
    idleTimer_.stop();
    idleDelay_ = -1;
    const double elapsed = clock_.monotonic() - lastSound_;
    if (elapsed < idleSeconds) {
        scheduleIdleCheck(idleSeconds - elapsed);
        return;
    }
    if (output_ == Output::running || output_ == Output::starting) {
        // Release the output entirely (a paused SDL device still wakes its
        // thread for every block, a closed one costs nothing), unless the
        // output pauses for free; the health of the stretch is logged once
        // the output thread has done so.
        outputWorker_->idle();
        output_ = Output::stopped;
        for (VoiceState &v : voices_)
            v.playing = false;
    }
    mixer_->collect();
}

} // namespace dorvali
