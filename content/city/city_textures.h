#pragma once
// The city's procedural textures, made once per process and shared by every tile. They are
// mostly light so that vertex colours tint them (one facade texture serves every building colour).
#include "engine/render/texture.h"

namespace courier::content {

struct CityTextures {
    engine::TexturePtr asphalt;  // 1 texel ~ 6 cm, tiles every 8 m
    engine::TexturePtr paving;   // square slabs, tiles every 2 m
    engine::TexturePtr grass;
    engine::TexturePtr windows[3];  // one window per 3 m x 3.5 m facade cell, three styles

    static const CityTextures& get();
};

}  // namespace courier::content
