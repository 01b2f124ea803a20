-- A small register machine: instructions as tables in an array, the operation a number that the
-- interpreter dispatches with a chain of tests. Its program counts the steps of the 3n+1 sequences of
-- the numbers up to a limit.
local opLoadConst, opMove, opAdd, opSub, opMul, opDiv, opMod, opJump, opJumpLess, opJumpEqual, opJumpOdd, opHalt =
  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11

local prog = {}
local regs = {}
for i = 0, 15 do regs[i] = 0 end
local progSize = 0

local function put(op, a, b, c)
  prog[progSize] = {op = op, a = a, b = b, c = c}
  progSize = progSize + 1
  return progSize - 1
end

-- Runs the program from its first instruction to opHalt; answers the number of instructions run.
local function run()
  local pc, executed, running = 0, 0, true
  while running do
    local ins = prog[pc]
    pc = pc + 1
    executed = executed + 1
    local op = ins.op
    if op == opLoadConst then regs[ins.a] = ins.b
    elseif op == opMove then regs[ins.a] = regs[ins.b]
    elseif op == opAdd then regs[ins.a] = regs[ins.b] + regs[ins.c]
    elseif op == opSub then regs[ins.a] = regs[ins.b] - regs[ins.c]
    elseif op == opMul then regs[ins.a] = regs[ins.b] * regs[ins.c]
    elseif op == opDiv then regs[ins.a] = regs[ins.b] // regs[ins.c]
    elseif op == opMod then regs[ins.a] = regs[ins.b] % regs[ins.c]
    elseif op == opJump then pc = ins.a
    elseif op == opJumpLess then
      if regs[ins.b] < regs[ins.c] then pc = ins.a end
    elseif op == opJumpEqual then
      if regs[ins.b] == regs[ins.c] then pc = ins.a end
    elseif op == opJumpOdd then
      if regs[ins.b] % 2 ~= 0 then pc = ins.a end
    elseif op == opHalt then running = false
    end
  end
  return executed
end

local rTotal, rN, rLimit, rX, rSteps, rOne, rTwo, rThree, rLongest = 0, 1, 2, 3, 4, 5, 6, 7, 8

put(opLoadConst, rTotal, 0, 0)
put(opLoadConst, rN, 1, 0)
put(opLoadConst, rLimit, 10000, 0)
put(opLoadConst, rOne, 1, 0)
put(opLoadConst, rTwo, 2, 0)
put(opLoadConst, rThree, 3, 0)
put(opLoadConst, rLongest, 0, 0)
local outerLoop = put(opJumpLess, 0, rLimit, rN)
local toEnd = outerLoop
put(opMove, rX, rN, 0)
put(opLoadConst, rSteps, 0, 0)
local innerLoop = put(opJumpEqual, 0, rX, rOne)
local toDone = innerLoop
local toOdd = put(opJumpOdd, 0, rX, 0)
put(opDiv, rX, rX, rTwo)
local toNext = put(opJump, 0, 0, 0)
prog[toOdd].a = put(opMul, rX, rX, rThree)
put(opAdd, rX, rX, rOne)
prog[toNext].a = put(opAdd, rSteps, rSteps, rOne)
put(opJump, innerLoop, 0, 0)
prog[toDone].a = put(opAdd, rTotal, rTotal, rSteps)
local toKeep = put(opJumpLess, 0, rSteps, rLongest)
put(opMove, rLongest, rSteps, 0)
prog[toKeep].a = put(opAdd, rN, rN, rOne)
put(opJump, outerLoop, 0, 0)
prog[toEnd].a = put(opHalt, 0, 0, 0)
local executed = run()
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('total %d longest %d executed %d size %d\n', regs[rTotal], regs[rLongest], executed, progSize))
f:close()
