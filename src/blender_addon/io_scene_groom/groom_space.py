"""The groom's space and Blender's: the groom is Z up, left-handed, in centimetres; Blender
is Z up, right-handed, in metres. (x, y, z) in the groom is (x, -y, z) x scale in Blender,
scale 0.01 by default. Pure numpy."""

import numpy as np

DEFAULT_SCALE = 0.01


def blender_positions(positions, scale):
    """(N, 3) groom positions as Blender's float32 positions."""
    mirrored = np.array(positions, dtype=np.float64).reshape(-1, 3)
    mirrored[:, 1] = -mirrored[:, 1]
    return (mirrored * scale).astype(np.float32)


def groom_positions(positions, scale, matrix=None):
    """(N, 3) Blender positions, moved by a 4 x 4 world matrix unless it is None, as float64
    groom positions."""
    points = np.asarray(positions, dtype=np.float64).reshape(-1, 3)
    if matrix is not None:
        matrix = np.asarray(matrix, dtype=np.float64)
        points = points @ matrix[:3, :3].T + matrix[:3, 3]
    points = points / scale
    points[:, 1] = -points[:, 1]
    return points


def blender_radii(widths, scale):
    """Groom widths as Blender's float32 radii."""
    return (np.asarray(widths, dtype=np.float64) / 2 * scale).astype(np.float32)


def groom_widths(radii, scale):
    return np.asarray(radii, dtype=np.float64) * 2 / scale
