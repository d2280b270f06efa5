#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"

// A particle burst: a few sprites flying out and fading (the tap effect).
class ParticleBurst : public BehaviourOf<ParticleBurst> {
public:
    struct Particle {
        Vec2 pos, vel;
        float life = 0, maxLife = 1, size = 8;
    };
    std::string sprite = "fx/spark";
    Color color{1, 1, 1, 1};
    int count = 10;
    float speedMin = 60, speedMax = 160, lifeMin = 0.35f, lifeMax = 0.7f, sizeMin = 6, sizeMax = 14;
    std::vector<Particle> particles;
    void Play();

protected:
    void OnFrame() override;
};
