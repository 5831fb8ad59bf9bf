/*
 * Registers the storyboard segues that open the instrument editor's windows. Each performance
 * builds a fresh view controller inside a new editor window. The envelope, biquad and wave-shape
 * windows register their own segues through the calls at the end.
 */
#include "app/editor/InstEditorSegues.h"

#include "app/editor/BiQuadEditVC.h"
#include "app/editor/EditorWindow.h"
#include "app/editor/EnvEditVC.h"
#include "app/editor/InstEditVC.h"
#include "app/editor/InstMetallicEditVC.h"
#include "app/editor/Inst_NoteNoVC.h"
#include "app/editor/WaveShapeEditVC.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/shell/Storyboard.h"
#include "engine/model/KitGlobals.h"

namespace korvo::app {

void registerInstrumentEditorSegues()
{
    // The instrument window opens only while a voice is being edited and bInstiEditShow is false,
    // so performing the segue again while it is open does nothing.
    registerSegue(kSegueShowInst, [] {
        if (!bInstiEditShow && gpCurEditVoice != nullptr)
            openEditorWindow(std::make_unique<InstEditVC>());
    });
    registerSegue(kSegueShowMetallic, [] {
        if (gpCurEditVoice != nullptr)
            openEditorWindow(std::make_unique<InstMetallicEditVC>());
    });
    // The note-number dialog needs no edited voice, because it works on the slot table rather than
    // on a partial.
    registerSegue(kSegueShowNoteNo, [] { openEditorWindow(std::make_unique<Inst_NoteNoVC>()); });
    registerEnvelopeEditorSegue();
    registerBiquadEditorSegue();
    registerWaveShapeEditorSegue();
}

} // namespace korvo::app
