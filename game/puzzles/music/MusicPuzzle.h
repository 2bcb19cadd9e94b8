#pragma once
// The piano in the music room. Each key plays its tone and writes its letter into the line above the
// keyboard; once the line holds as many letters as the melody has notes it is compared with the
// melody. Right, the success clip sounds and the game goes on to the rebirth chamber; wrong, the
// failure clip sounds and the line is cleared a moment later.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/rooms/RaycastClicker.h"

class MusicPuzzle : public eng::Component {
  public:
    struct Note {
        eng::Ref<eng::GameObject> objNote;
        // The key's letter: one character.
        std::string txtNote;
        const eng::AudioClip* auNote = nullptr;

        eng::GameObject* objNOTE() const { return objNote.get(); }
        char txtNOTE() const { return txtNote.empty() ? '\0' : txtNote[0]; }
        void PlaySound() const;
    };

    std::vector<Note> LIST_CONFIG_NOTE;
    // The failure clip (a complete line that is wrong) and the success clip.
    const eng::AudioClip* auHorrorPiano1 = nullptr;
    const eng::AudioClip* auHorrorPiano2 = nullptr;
    RaycastClicker thisRaycastClicker;
    eng::Ref<eng::Camera> thisCamera;
    // Shows the letters played so far.
    eng::Ref<eng::Text> txtNote;
    // The melody, one character a note.
    std::string strCorrectNote;
    std::vector<char> ArrayCorrectChar;
    // The letters played; 0 marks a free place.
    std::vector<char> ArrayPlayerChar;
    bool isFinish = false;

    // The first key whose object is `obj`, or none.
    const Note* GetNote(const eng::GameObject* obj) const;
    bool isContait(const eng::GameObject* obj) const { return GetNote(obj) != nullptr; }
    void AddPlayerChar(char c);
    void Check();
    void OpenScene();
    void ClearPlayerNote();

  protected:
    void Start() override;
    void Update() override;

  private:
    void ShowLine();
};

HH_INLINE_RECORD(MusicPuzzle::Note)
