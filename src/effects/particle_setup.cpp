/*
 * Gives the pieces the sprites of the seat in playerIndex when the object is enabled and fires the
 * "shatter" trigger 0.03 s later, so the seat must be set before the object is shown.
 */
#include "effects/particle_setup.h"

#include "platform/game_object.h"

namespace homeward {

void ParticleSetup::Fields(FieldVisitor& visitor) {
  visitor.Objects("pieces", pieces);
  visitor.Sprites("green", green);
  visitor.Sprites("red", red);
  visitor.Sprites("yellow", yellow);
  visitor.Sprites("blue", blue);
  visitor.Object("animator", animator);
}

void ParticleSetup::OnEnable() {
  switch (playerIndex) {
    case 0:
      SetColor(yellow);
      break;
    case 1:
      SetColor(green);
      break;
    case 2:
      SetColor(red);
      break;
    default:
      SetColor(blue);
      break;
  }
  StartSequence(WaitAndTriggerAnim(0.03));
}

void ParticleSetup::SetColor(const std::vector<SpriteName>& color) {
  // Pieces and sprites pair up by index, so each colour needs at least as many sprites as there
  // are pieces.
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i]->image()->SetSprite(color[i].name);
}

Sequence ParticleSetup::WaitAndTriggerAnim(double seconds) {
  co_await Wait(seconds);
  animator->animator()->SetTrigger("shatter");
}

}  // namespace homeward
