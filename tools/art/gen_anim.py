import json, os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
A = os.path.join(ROOT, "content", "anim")
os.makedirs(A, exist_ok=True)

def st(prefix, idx, fps, loop=True):
    return {"frames": [prefix + ("_%d" % i if i is not None else "") for i in idx], "fps": fps, "loop": loop}

def write(name, states):
    with open(os.path.join(A, name + ".json"), "w") as f:
        json.dump({"states": states}, f, indent=2, ensure_ascii=False)
        f.write("\n")

s = {"wait": st("streamer/wait", [0, 1, 0, 2, 0, 3], 3), "tired": st("streamer/tired", [0, 1], 2)}
acts = {"stream": ((4, 4), (3, 5), (2, 3)), "study": ((3, 3), (2, 4), (2, 2)), "play": ((4, 6), (3, 6), (2, 4)),
        "sleep": ((3, 2), (2, 3), (2, 2)), "shop": ((3, 3), (2, 4), (2, 3))}
for a, (nul, tru, fal) in acts.items():
    s[a + "_null"] = st("streamer/%s_null" % a, range(nul[0]), nul[1])
    s[a + "_true"] = st("streamer/%s_true" % a, range(tru[0]), tru[1])
    s[a + "_false"] = st("streamer/%s_false" % a, range(fal[0]), fal[1])
write("streamer", s)

b = {"Onpu": (2, 3), "Success": (2, 4), "Moyamoya": (2, 3), "Tententen": (3, 3), "Bikkuri": (2, 6), "Kara": (1, 1),
     "Zzz": (2, 2), "Heart": (2, 3), "Fail": (2, 4), "BikkuriNeedle": (2, 6), "Sweat": (2, 3)}
write("balloon", {k: st("balloon/" + k, range(c), f) for k, (c, f) in b.items()})
write("ability_icon", {k: {"frames": ["icon/" + k], "fps": 1, "loop": True} for k in ("Mic", "Dumbbell", "Loope", "Lamp", "Helix", "Book")})
write("tv_screen", {"start": st("tv/screen_start", range(5), 6, False), "play": st("tv/screen_play", range(2), 2)})
write("presenter", {"talk": st("presenter/talk", [0, 1, 0, 2], 6), "type2": st("presenter/type2", [0, 1], 4),
                    "type3": st("presenter/type3", [0, 1], 3)})
write("moya", {m: st("moya/" + m, [0, 1, 2, 1], 4) for m in ("moya1", "moya2", "moya3")})
write("star", {"Star": st("fx/star", range(4), 3.3, False)})

with open(os.path.join(ROOT, "content", "sprites", "slices.json"), "w") as f:
    json.dump({"ui/panel": 20, "ui/panel_dark": 20, "ui/button": 18, "ui/button_hover": 18,
               "ui/button_light": 18, "ui/button_light_hover": 18}, f, indent=2)
    f.write("\n")
