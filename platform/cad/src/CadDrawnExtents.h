#pragma once
// The box of what the drawing view draws of an entity. An entity's own extents take a text as wide
// as its character count suggests; the view draws the glyphs the host's text metrics measure,
// which may reach past that box (wide letters, Chinese characters standing above the text height
// and below the base line) or stop short of it. So the texts an entity draws are measured as drawn.
class AcDbEntity;
class AcDbExtents;

class CadDrawnExtents {
 public:
  // The entity's box in world coordinates; false when it draws nothing that has one.
  static bool of(AcDbEntity* entity, AcDbExtents& box);
};
