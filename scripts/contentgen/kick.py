"""The kick's key frames and the easing that samples them into clips."""

HIP = [(0.0, 10.0), (0.25, 28.0), (0.45, -105.0), (0.62, -100.0), (1.0, 10.0)]
KNEE = [(0.0, 6.0), (0.25, 85.0), (0.45, 4.0), (0.62, 4.0), (0.82, 45.0), (1.0, 6.0)]
ANKLE = [(0.0, 0.0), (0.25, 30.0), (0.45, 55.0), (0.62, 50.0), (1.0, 0.0)]


def eased(keys, phase):
    """A key-framed curve, smoothstepped between keys (phase in [0, 1])."""
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if phase <= t1:
            t = (phase - t0) / (t1 - t0)
            t = t * t * (3 - 2 * t)
            return v0 + (v1 - v0) * t
    return keys[-1][1]


def samples(length, count):
    return [length * i / count for i in range(count + 1)]
