-- The N queens puzzle by backtracking, for every board from 1 to 12 squares a side: the columns and
-- both diagonals kept as arrays of booleans.
local columnTaken, risingTaken, fallingTaken, queenAt = {}, {}, {}, {}
local solutions, placed, firstSum = 0, 0, 0

local function placeRow(row, size)
  if row == size then
    solutions = solutions + 1
    if solutions == 1 then
      for col = 0, size - 1 do firstSum = firstSum * 3 + queenAt[col] end
    end
    return
  end
  for col = 0, size - 1 do
    if not columnTaken[col] and not risingTaken[row + col] and not fallingTaken[row - col + size - 1] then
      columnTaken[col] = true
      risingTaken[row + col] = true
      fallingTaken[row - col + size - 1] = true
      queenAt[row] = col
      placed = placed + 1
      placeRow(row + 1, size)
      columnTaken[col] = false
      risingTaken[row + col] = false
      fallingTaken[row - col + size - 1] = false
    end
  end
end

local counts = ''
for size = 1, 12 do
  for i = 0, 15 do columnTaken[i] = false end
  for i = 0, 31 do
    risingTaken[i] = false
    fallingTaken[i] = false
  end
  solutions, firstSum = 0, 0
  placeRow(0, size)
  counts = counts .. ' ' .. solutions .. '/' .. firstSum
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('solutions%s placed %d\n', counts, placed))
f:close()
