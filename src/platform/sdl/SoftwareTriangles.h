#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>
#include <SDL_surface.h>

#include "engine/Image.h"

namespace platform {

// Textured, tinted triangles drawn straight into a surface of 32-bit pixels, blended as
// SDL_BLENDMODE_BLEND blends, for the software renderer: its own triangles cost two divisions
// and a generic blend per pixel, and go through a picture of their own made and freed for each
// triangle. Texture coordinates are affine across a triangle, sampled at the pixel's centre from
// the nearest texel; a pixel belongs to a triangle when its centre is inside, or on a top or left
// edge, so that two triangles that share an edge draw each of its pixels once.
class SoftwareTriangles final {
public:
    // Whether triangles can be drawn into `surface` (32-bit RGB pixels).
    static bool CanDraw(const SDL_Surface* surface);

    // Draws the triangles of `indices` (three each) over `vertices`, with `image` (or, without
    // one, the vertices' colours alone), inside `clip` of the surface. The vertices' positions
    // are moved by (dx, dy) first. Answers false, drawing nothing, when the vertices of a
    // triangle differ in colour (which only SDL's own triangles blend across).
    static bool Draw(SDL_Surface* surface, const SDL_Rect& clip, float dx, float dy,
                     const engine::Image* image, const SDL_Vertex* vertices, const int* indices,
                     int indexCount);

    // An opaque rectangle, in the pixels that SDL's software renderer fills for `target` (its
    // corners truncated, at least a pixel each way), moved by (dx, dy), inside `clip`. SDL fills
    // with streaming stores, which leave the pixels outside the cache just before what is drawn
    // over them reads them back; this fills through the cache. False, drawing nothing, when the
    // surface is not one that `CanDraw`.
    static bool Fill(SDL_Surface* surface, const SDL_Rect& clip, int dx, int dy,
                     const SDL_FRect& target, SDL_Color color);
};

}  // namespace platform
