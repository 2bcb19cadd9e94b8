/*
 * Runs a short question dialogue as a three-step state machine. eTyle holds the current step,
 * TextsOf maps it to a question and two captions, and ShowText writes those to the labels.
 * SetButton moves eTyle on or finishes with a mail or a store link, and OnEnable puts it back to
 * the first step. A change of eTyle must be followed by ShowText, or the labels keep the old
 * question.
 */
#include "game/popups/info/RateUs.h"

#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "game/services/InfoGameLinks.h"

HH_COMPONENT(RateUs) {
    c.base<Popup>();
    c.field("eTyle", &RateUs::eTyle);
    c.field("buYes", &RateUs::buYes);
    c.field("buNo", &RateUs::buNo);
    c.field("txtContent", &RateUs::txtContent);
    c.op("SetButton", &RateUs::SetButton);
}

namespace {
using SOUND = TheAudioManager::SoundManager::SOUND;
}  // namespace

RateUs::Texts RateUs::TextsOf(TYLE _step) {
    switch (_step) {
        case TYLE::EnjoyingThisGame:
            return {"Enjoying this game?", "YES", "NO REALLY"};
        case TYLE::WouldYouMindGivingUsSomeFeedback:
            return {"Would you mind giving us some feedback?", "OK, SURE", "NO, THANKS"};
        case TYLE::HowAboutARating:
            break;
    }
    // Placed after the switch, so a value outside the enum also gets a text instead of running off
    // the end.
    return {"How about a rating on store, then?", "OK, SURE", "NO, THANKS"};
}

void RateUs::Start() {
    Popup::Start();
    buttons::RouteClicks(this, {buYes.get(), buNo.get()});
}

void RateUs::OnEnable() {
    eTyle = TYLE::EnjoyingThisGame;
    ShowText();
}

void RateUs::ShowText() {
    const Texts t = TextsOf(eTyle);
    if (txtContent) txtContent->text = t.question;
    if (eng::Text* yes = buttons::Caption(buYes.get())) yes->text = t.yes;
    if (eng::Text* no = buttons::Caption(buNo.get())) no->text = t.no;
}

void RateUs::Close() {
    // Hide never acts inside the call, so SetButton can finish its work before the popup goes.
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Hide(POP_UP::rate_us, 0);
}

void RateUs::SetButton(eng::Button* _bu) {
    if (!_bu) return;
    if (_bu == buBack.get()) {
        Popup::SetButton(_bu);
        return;
    }
    if (_bu == buYes.get()) {
        switch (eTyle) {
            case TYLE::EnjoyingThisGame:
                eTyle = TYLE::HowAboutARating;
                ShowText();
                break;
            case TYLE::WouldYouMindGivingUsSomeFeedback:
                if (const InfoGame* info = TheDataManager::CurrentInfo()) SentContactMail(*info);
                Close();
                break;
            case TYLE::HowAboutARating:
                // Without an info record or a popup manager no link opens, yet Close is still
                // called.
                if (const InfoGame* info = TheDataManager::CurrentInfo())
                    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->OpenLink(info->strLinkLike);
                Close();
                break;
        }
        TheAudioManager::Play(SOUND::uiClick);
    } else if (_bu == buNo.get()) {
        // A no moves from step 0 to step 1; at steps 1 and 2 it closes the popup.
        if (eTyle == TYLE::EnjoyingThisGame) {
            eTyle = TYLE::WouldYouMindGivingUsSomeFeedback;
            ShowText();
        } else {
            Close();
        }
        TheAudioManager::Play(SOUND::uiBack);
    }
}
