#!/usr/bin/env python3
"""Synthesises veskal's twenty sounds as WAV files into the folder given.

Every sound is made here from tones and seeded noise, so the build gives the
same bytes each time and nothing is taken from elsewhere. They are kept short
(a sound played to its end holds the window) and quiet (a workshop is loud
enough): no sound peaks above a quarter of full scale. The loops (air move,
cutting, grinder) are built so that their end runs into their start without a
click.

    python3 make_sounds.py OUTPUT_FOLDER
"""
import math
import os
import random
import struct
import sys

RATE = 22050
PEAK = 0.25 * 32767  # the loudest sample of any sound
LOOP_PEAK = 0.15 * 32767  # loops play for minutes: softer still


def seconds(t):
    return int(round(t * RATE))


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, s = [], 0.0
    for v in x:
        s += a * (v - s)
        y.append(s)
    return y


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def tone(n, freq, phase=0.0):
    w = 2.0 * math.pi * freq / RATE
    return [math.sin(phase + w * i) for i in range(n)]


def envelope(n, attack, release):
    """Linear attack and exponential-looking release, both in seconds."""
    a, r = max(1, seconds(attack)), max(1, seconds(release))
    env = []
    for i in range(n):
        g = min(1.0, i / a)
        left = n - i
        if left < r:
            g *= (left / r) ** 2
        env.append(g)
    return env


def decay(n, time_constant):
    return [math.exp(-i / (time_constant * RATE)) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, v in enumerate(p):
            out[i] += v
    return out


def scale(x, g):
    return [v * g for v in x]


def times(x, y):
    return [a * b for a, b in zip(x, y)]


def whole_cycles(freq, length):
    """The nearest frequency that fits a whole number of cycles into a loop."""
    cycles = max(1, round(freq * length / RATE))
    return cycles * RATE / length


def seamless(x, fade):
    """A loop of len(x) - fade samples whose end flows into its start: the
    extra tail is faded into the head."""
    n = len(x) - fade
    out = x[:n]
    for i in range(fade):
        g = i / fade
        out[i] = out[i] * g + x[n + i] * (1.0 - g)
    return out


def normalise(x, peak):
    top = max(abs(v) for v in x) or 1.0
    return [v * peak / top for v in x]


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(v))))) for v in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


# --- the sounds -------------------------------------------------------------

def air_cut():
    """Spindle turning in air: a soft hum with a faint breath of air."""
    n, fade = seconds(1.0), seconds(0.1)
    total = n + fade
    hum = mix(tone(total, whole_cycles(180, n)), scale(tone(total, whole_cycles(360, n)), 0.3))
    air = lowpass(noise(total, 1), 900)
    return normalise(seamless(mix(scale(hum, 0.6), scale(air, 2.0)), fade), LOOP_PEAK * 0.7)


def cutting():
    """Cutting: the spindle tone, brighter, with the teeth's chatter."""
    n, fade = seconds(1.0), seconds(0.1)
    total = n + fade
    base = whole_cycles(220, n)
    spindle = mix(tone(total, base), scale(tone(total, 2 * base), 0.5), scale(tone(total, 3 * base), 0.25))
    teeth = [0.6 + 0.4 * math.sin(2 * math.pi * 40 * i / RATE) for i in range(total)]
    chips = highpass(noise(total, 2), 2500)
    body = mix(scale(spindle, 0.7), scale(times(chips, teeth), 0.8))
    return normalise(seamless(body, fade), LOOP_PEAK)


def grinder_run():
    """The hand grinder held: a steady motor whine."""
    n, fade = seconds(0.8), seconds(0.08)
    total = n + fade
    whine = mix(tone(total, whole_cycles(400, n)), scale(tone(total, whole_cycles(800, n)), 0.4))
    rumble = lowpass(noise(total, 3), 300)
    return normalise(seamless(mix(scale(whine, 0.5), scale(rumble, 3.0)), fade), LOOP_PEAK)


def grinding():
    """Grinding into material: the whine with a rough, gritty noise."""
    n, fade = seconds(0.6), seconds(0.06)
    total = n + fade
    whine = tone(total, whole_cycles(330, n))
    grit = highpass(noise(total, 4), 1800)
    grain = [0.5 + 0.5 * abs(math.sin(2 * math.pi * 25 * i / RATE)) for i in range(total)]
    return normalise(seamless(mix(scale(whine, 0.4), times(grit, grain)), fade), LOOP_PEAK)


def spin_down(seed, start, end, length):
    """A motor running down: a falling whine that fades."""
    n = seconds(length)
    phase, out = 0.0, []
    for i in range(n):
        f = start + (end - start) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) + 0.3 * math.sin(2 * phase))
    rumble = lowpass(noise(n, seed), 250)
    return normalise(times(mix(out, scale(rumble, 2.0)), envelope(n, 0.005, length * 0.9)), PEAK * 0.8)


def grinder_off():
    return spin_down(5, 400, 60, 0.6)


def brush():
    """A brush stroke: a soft swish of filtered noise."""
    n = seconds(0.4)
    swish = lowpass(highpass(noise(n, 6), 600), 3500)
    shape = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return normalise(times(swish, shape), PEAK * 0.6)


def scrape(seed, length, bright):
    n = seconds(length)
    s = highpass(noise(n, seed), bright)
    rasp = [0.6 + 0.4 * math.sin(2 * math.pi * 14 * i / RATE) for i in range(n)]
    return times(s, rasp)


def spatula_start():
    """The spatula set on: a short scrape."""
    n = seconds(0.18)
    return normalise(times(scrape(7, 0.18, 1200), envelope(n, 0.01, 0.12)), PEAK * 0.6)


def spatula_scrape():
    """The spatula drawn along: a scrape that loops."""
    n, fade = seconds(0.5), seconds(0.05)
    body = scrape(8, (n + fade) / RATE, 1000)
    return normalise(seamless(body, fade), LOOP_PEAK * 0.8)


def knock(seed, freqs, length, tau, peak):
    """Something set down: a short knock with a few damped resonances."""
    n = seconds(length)
    hit = times(lowpass(noise(n, seed), 3000), decay(n, 0.004))
    ring = mix(*[scale(times(tone(n, f), decay(n, tau)), 1.0 / (k + 1)) for k, f in enumerate(freqs)])
    return normalise(times(mix(scale(hit, 1.5), ring), envelope(n, 0.001, length * 0.3)), peak)


def spatula_down():
    return knock(9, [1200, 2650], 0.2, 0.03, PEAK * 0.6)


def can_down():
    """The paint can put down: a hollow metal thunk."""
    return knock(10, [310, 620, 1150], 0.35, 0.07, PEAK * 0.8)


def sanding():
    """Sandpaper: a dry, even hiss with the stroke's rise and fall."""
    n = seconds(0.35)
    hiss = highpass(noise(n, 11), 3000)
    shape = [math.sin(math.pi * i / n) for i in range(n)]
    return normalise(times(hiss, shape), PEAK * 0.5)


def sander_down():
    return knock(12, [500], 0.12, 0.015, PEAK * 0.5)


def beep():
    """A plain, short beep."""
    n = seconds(0.12)
    return normalise(times(tone(n, 1000), envelope(n, 0.005, 0.02)), PEAK * 0.7)


def tool_broken():
    """A tool snapping: a sharp crack and a high metallic ping."""
    n = seconds(0.45)
    crack = times(highpass(noise(n, 13), 2000), decay(n, 0.006))
    ping = mix(times(tone(n, 2900), decay(n, 0.12)), scale(times(tone(n, 4350), decay(n, 0.07)), 0.5))
    return normalise(mix(scale(crack, 2.0), ping), PEAK)


def tool_change():
    """Tool change: a two-note chime, falling a fourth."""
    n1, n2 = seconds(0.16), seconds(0.3)

    def bell(n, f):
        return times(mix(tone(n, f), scale(tone(n, 2.76 * f), 0.25), scale(tone(n, 5.4 * f), 0.1)),
                     times(decay(n, 0.12), envelope(n, 0.003, 0.04)))

    return normalise(bell(n1, 1318.5) + bell(n2, 987.8), PEAK * 0.8)


def press():
    """The stock pressed: a low thud and a short hydraulic hiss."""
    n = seconds(0.45)
    thud = times(tone(n, 70), decay(n, 0.08))
    hiss = times(lowpass(highpass(noise(n, 14), 1500), 5000), [min(1.0, i / seconds(0.05)) for i in range(n)])
    return normalise(times(mix(scale(thud, 1.5), scale(hiss, 0.5)), envelope(n, 0.002, 0.2)), PEAK)


def touch():
    """The tool touching the stock: a short tick."""
    n = seconds(0.05)
    tick = mix(times(tone(n, 3000), decay(n, 0.004)), scale(times(noise(n, 15), decay(n, 0.002)), 0.5))
    return normalise(tick, PEAK * 0.6)


def welding():
    """The welding torch: a hiss full of crackling sparks."""
    n = seconds(0.5)
    rnd = random.Random(16)
    hiss = scale(highpass(noise(n, 17), 2500), 0.3)
    sparks = [0.0] * n
    for _ in range(60):
        at = rnd.randrange(n - 200)
        g = rnd.uniform(0.4, 1.0) * rnd.choice((-1, 1))
        for k in range(120):
            sparks[at + k] += g * math.exp(-k / 25.0) * rnd.uniform(-1, 1)
    return normalise(times(mix(hiss, sparks), envelope(n, 0.02, 0.1)), PEAK * 0.7)


def welder_down():
    return knock(18, [700, 1600], 0.22, 0.035, PEAK * 0.6)


def work_set():
    """Stock or definitions set: two soft rising notes."""
    n = seconds(0.12)

    def note(f):
        return times(mix(tone(n, f), scale(tone(n, 2 * f), 0.2)), envelope(n, 0.005, 0.08))

    return normalise(note(660) + note(880), PEAK * 0.6)


SOUNDS = [
    ("aircut1.wav", air_cut),
    ("cutting1.wav", cutting),
    ("grinder1.wav", grinder_run),
    ("grinder2.wav", grinding),
    ("grindoff.wav", grinder_off),
    ("hake.wav", brush),
    ("hera1.wav", spatula_start),
    ("hera2.wav", spatula_scrape),
    ("heraoku.wav", spatula_down),
    ("kanoku.wav", can_down),
    ("paper.wav", sanding),
    ("paperoku.wav", sander_down),
    ("pi.wav", beep),
    ("pokin.wav", tool_broken),
    ("toolchg.wav", tool_change),
    ("press.wav", press),
    ("touch.wav", touch),
    ("welding.wav", welding),
    ("weldoku.wav", welder_down),
    ("workset.wav", work_set),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sounds.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS:
        write_wav(os.path.join(folder, name), make())


if __name__ == "__main__":
    main()
