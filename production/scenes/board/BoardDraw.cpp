// BoardDraw.cpp: one frame of the board: the plate, the copies of the small
// chips, cylindrical parts and resistors from the layout, the oval can, and
// the big chip last.
#include "BoardLayout.h"
#include "BoardModel.h"

namespace {

void PlaceCopy(TzepObjectSet& set, const TBoardCopy& copy) {
  set.Position = {copy.X, 0, copy.Z};
  set.Rotation.y = D3DXToRadian(copy.YawDegrees);
}

void DrawCans() {
  for (size_t i = 0; i < CanCopies.size(); ++i) {
    const TCanCopy& copy = CanCopies[i];
    // Every copy starts from the plain textured part standing on the board.
    CanSet->Position = {copy.X, 0, copy.Z};
    CanBody->Textured = true;
    switch (copy.Kind) {
      case CanKind::Sunken:
        CanBody->Textured = false;
        CanSet->Position.y = SunkenCanY;
        break;
      case CanKind::Dioda: CanBody->Texture = *BoardTextures.Dioda; break;
      case CanKind::Dioda2: CanBody->Texture = *BoardTextures.Dioda2; break;
    }
    CanSet->Rotation.y = D3DXToRadian(360.0f - 10.0f * static_cast<float>(i + 1));
    CanSet->RenderAll(false, true);
  }
  OvalCan->ApplyWorldMatrix();
  OvalCan->Render();
}

}  // namespace

void DrawBoard() {
  if (!Board) return;
  Board->ApplyWorldMatrix();
  Board->Render();
  for (const TBoardCopy& copy : SmallChipCopies) {
    PlaceCopy(*SmallChipSet, copy);
    SmallChipSet->RenderAll(false, true);
  }
  DrawCans();
  for (const TBoardCopy& copy : ResistorCopies) {
    PlaceCopy(*ResistorSet, copy);
    ResistorSet->RenderAll(false, true);
  }
  BigChipSet->RenderAll(false, true);
}
