#pragma once
#include "platform/AppServices.h"
#include "core/model/AppModel.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "FakeAppServices.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

// Readable strings in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace dorvali::test {

// A model on fakes: a clock the test moves, an in-memory store, a pulled
// audio device and fake sources for keys, power, sleep, pointer, the
// frontmost application and the appearance.
class LiveModelTest : public ::testing::Test, public FakeAppServices {
protected:
    std::unique_ptr<AppModel> model;

    AppServices services() { return allServices(); }

    void start()
    {
        model = std::make_unique<AppModel>(services());
        // The bank worker renders the start-up banks within milliseconds,
        // long before a person's first key: the tests start from there.
        if (model->sound())
            model->sound()->finishPreparations();
        bubbles.clear();
        QObject::connect(model.get(), &AppModel::changed, [this](AppModel::Field f) {
            if (f == AppModel::Field::bubble && model->bubble())
                bubbles.append(model->bubble()->text);
        });
    }
    // Every bubble text shown since start(), in order.
    QStringList bubbles;

    // Buffers handed to the voices so far.
    int soundsPlayed() const
    {
        int n = 0;
        for (int i = 0; i < model->sound()->voiceCount(); ++i)
            n += model->sound()->voice(i).scheduled;
        return n;
    }
    // The buffer the last sound used, and whether it came from a recipe's bank.
    SoundBuffer lastBuffer() const
    {
        const SoundEngine &e = *model->sound();
        const int last = (e.nextVoice() + e.voiceCount() - 1) % e.voiceCount();
        return e.voice(last).buffer;
    }
    bool lastSoundFrom(const Recipe &recipe, KeyKind kind) const
    {
        const SoundEngine::Bank *bank = model->sound()->bank(recipe);
        if (!bank || !bank->variations.count(kind))
            return false;
        for (const SoundBuffer &b : bank->variations.at(kind)) {
            if (b == lastBuffer())
                return true;
        }
        return false;
    }

    static KeyStroke stroke(KeyKind kind = KeyKind::key, int code = 0, float pan = -0.3f)
    {
        return KeyStroke{kind, pan, false, code};
    }
    // n key presses `gap` seconds apart.
    void type(int n, double gap = 0.2, KeyKind kind = KeyKind::key)
    {
        for (int i = 0; i < n; ++i) {
            model->handleKey(stroke(kind));
            clock.advance(gap);
        }
    }
    int bubbleId() const { return model->bubble() ? model->bubble()->id : 0; }
    QString bubbleText() const { return model->bubble() ? model->bubble()->text : QString(); }
};

} // namespace dorvali::test
