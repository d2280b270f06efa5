/*
 * Scatters a burst from the origin in random directions, then moves, slows and drops the particles
 * frame by frame. Play starts afresh, discarding whatever was still flying.
 */
#include "platform/ui/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include "platform/Random.h"
#include "platform/Time.h"

void ParticleBurst::Play() {
    particles.clear();
    particles.reserve(static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        float a = Random::Effects().Range(0.0f, 2 * std::numbers::pi_v<float>);
        float sp = Random::Effects().Range(speedMin, speedMax);
        Particle p;
        p.vel = {std::cos(a) * sp, std::sin(a) * sp};
        p.maxLife = Random::Effects().Range(lifeMin, lifeMax);
        p.size = Random::Effects().Range(sizeMin, sizeMax);
        particles.push_back(p);
    }
}

void ParticleBurst::OnFrame() {
    float dt = Time::deltaTime;
    for (auto& p : particles) {
        p.life += dt;
        p.pos = p.pos + p.vel * dt;
        // At dt 0.1 a velocity keeps 0.7 of itself; past a third of a second the floor stops it
        // instead of reversing it.
        p.vel = p.vel * std::max(0.0f, 1 - 3 * dt);
    }
    std::erase_if(particles, [](const Particle& p) { return p.life >= p.maxLife; });
}
