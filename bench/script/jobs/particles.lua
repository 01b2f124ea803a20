-- Particles in a box, each a record of reals and a count, moved step by step.
local n = 1000
local p = {}
for i = 0, n - 1 do
  p[i] = {x = (i % 37) * 2.5, y = (i % 53) * 1.5, vx = (i % 7) - 3.25, vy = (i % 11) * 0.5 - 2.5, hits = 0}
end
local energy = 0.0
for step = 1, 3600 do
  for i = 0, n - 1 do
    local q = p[i]
    q.x = q.x + q.vx * 0.5
    q.y = q.y + q.vy * 0.5
    if q.x < 0 or q.x > 100 then
      q.vx = -q.vx
      q.hits = q.hits + 1
    end
    if q.y < 0 or q.y > 80 then
      q.vy = -q.vy
      q.hits = q.hits + 1
    end
    q.vy = q.vy - 0.03125
  end
end
local hits = 0
for i = 0, n - 1 do
  hits = hits + p[i].hits
  energy = energy + p[i].vx * p[i].vx + p[i].vy * p[i].vy
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('hits %d energy %d\n', hits, math.floor(energy)))
f:close()
