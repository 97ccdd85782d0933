# The groom document's JSON Schema: it accepts every export fixture that `write` accepts and
# refuses documents that `write` refuses for their structure.
import json

import jsonschema
import pytest

import miravel_groom_io
from conftest import DATA, load_unique

SCHEMA = json.loads((DATA.parent.parent / "docs" / "groom-document.schema.json").read_text())
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)


def test_the_schema_is_a_valid_draft_2020_12_schema():
    jsonschema.Draft202012Validator.check_schema(SCHEMA)


@pytest.mark.parametrize("path", sorted((DATA / "export").glob("*.json")), ids=lambda p: p.stem)
def test_documents_that_write_accepts_are_valid(path, tmp_path):
    groom = load_unique(path)
    if groom is None:
        pytest.skip("the document repeats a member name")
    miravel_groom_io.write(groom, tmp_path / "out.abc")
    VALIDATOR.validate(groom)


def minimal(**members):
    groom = {"positions": [[0, 0, 0], [0, 0, 1]], "counts": [2], "coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM"}
    groom.update(members)
    return {name: value for name, value in groom.items() if value is not None}


REFUSED = {
    "missing positions": minimal(positions=None),
    "missing counts": minimal(counts=None),
    "missing coordinates": minimal(coordinates=None),
    "unspecified coordinates": minimal(coordinates="ALEMBIC_FILE_SPACE_UNSPECIFIED"),
    "positions not an array": minimal(positions={"x": 0}),
    "a point of two coordinates": minimal(positions=[[0, 0], [0, 0, 1]]),
    "a coordinate as a string": minimal(positions=[[0, 0, "0"], [0, 0, 1]]),
    "an implausible coordinate": minimal(positions=[[0, 0, 0], [0, 0, 1000000.5]]),
    "no strands": minimal(counts=[]),
    "a strand of one point": minimal(counts=[1]),
    "a fractional count": minimal(counts=[2.5]),
    "a collection that is an array": minimal(point_attributes=[]),
    "a name without the prefix": minimal(point_attributes={"width": [1, 2]}),
    "a name in other letter case": minimal(strand_attributes={"Groom_width": [1]}),
    "an attribute that is not an array": minimal(strand_attributes={"groom_width": 1}),
    "a groom attribute of two elements": minimal(groom_attributes={"groom_width": [1, 2]}),
    "a groom attribute as a bare value": minimal(groom_attributes={"groom_tool": "maker"}),
    "mixed strings and numbers": minimal(point_attributes={"groom_label": ["a", 1]}),
    "a tuple of four": minimal(strand_attributes={"groom_uvw": [[0, 0, 0, 0]]}),
    "a fractional integer attribute": minimal(strand_attributes={"groom_id": [1.5]}),
    "a guide flag of 2": minimal(strand_attributes={"groom_guide": [2]}),
    "a cubic basis": minimal(strand_attributes={"groom_basis_type": ["Bezier"]}),
    "a strand count as a string": minimal(strand_count="1"),
    "a negative point count": minimal(point_count=-2),
}


@pytest.mark.parametrize("groom", REFUSED.values(), ids=REFUSED.keys())
def test_documents_refused_for_their_structure_are_invalid(groom, tmp_path):
    with pytest.raises(miravel_groom_io.Error):
        miravel_groom_io.write(groom, tmp_path / "out.abc")
    assert not VALIDATOR.is_valid(groom)
