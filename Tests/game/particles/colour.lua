-- A colour by age: from white through yellow to a fading orange, ignoring the birth colour.
t0031 = { 49, "colour" }

function f0031(emitter, lifespan, age, r, g, b, a)
  return 255, 255 - 150 * age, 200 - 160 * age, 255 - 180 * age
end
