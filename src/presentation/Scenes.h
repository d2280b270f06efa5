#pragma once

class World;

// The boot scene: the sound player (kept for the whole process), the advert
// manager and the logo. Registered under "Boot".
void BuildBootScene(World& world);
// The title scene: notice picture, the TV with the title, start / continue.
// Registered under "Title".
void BuildTitleScene(World& world);
// One screen naming the first problems of tables the game cannot be played
// with, as "file:line: reason". Registered under "Problems".
void BuildProblemScene(World& world);
