// A small register machine: instructions as records in a static array, the operation an enumeration
// that the interpreter dispatches with a case statement. Its program counts the steps of the 3n+1
// sequences of the numbers up to a limit.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

type
  TOpCode = (opLoadConst, opMove, opAdd, opSub, opMul, opDiv, opMod, opJump, opJumpLess, opJumpEqual,
    opJumpOdd, opHalt);
  TInstruction = record
    Op: TOpCode;
    A, B, C: Integer;
  end;

var
  Prog: array[0..63] of TInstruction;
  Regs: array[0..15] of Integer;
  ProgSize: Integer;

function Put(op: TOpCode; a, b, c: Integer): Integer;
begin
  Prog[ProgSize].Op := op;
  Prog[ProgSize].A := a;
  Prog[ProgSize].B := b;
  Prog[ProgSize].C := c;
  Result := ProgSize;
  ProgSize := ProgSize + 1;
end;

// Runs the program from its first instruction to opHalt; answers the number of instructions run.
function Run: Integer;
var
  pc: Integer;
  ins: TInstruction;
  running: Boolean;
begin
  pc := 0;
  Result := 0;
  running := True;
  while running do
  begin
    ins := Prog[pc];
    pc := pc + 1;
    Result := Result + 1;
    case ins.Op of
      opLoadConst: Regs[ins.A] := ins.B;
      opMove: Regs[ins.A] := Regs[ins.B];
      opAdd: Regs[ins.A] := Regs[ins.B] + Regs[ins.C];
      opSub: Regs[ins.A] := Regs[ins.B] - Regs[ins.C];
      opMul: Regs[ins.A] := Regs[ins.B] * Regs[ins.C];
      opDiv: Regs[ins.A] := Regs[ins.B] div Regs[ins.C];
      opMod: Regs[ins.A] := Regs[ins.B] mod Regs[ins.C];
      opJump: pc := ins.A;
      opJumpLess:
        if Regs[ins.B] < Regs[ins.C] then pc := ins.A;
      opJumpEqual:
        if Regs[ins.B] = Regs[ins.C] then pc := ins.A;
      opJumpOdd:
        if Regs[ins.B] mod 2 <> 0 then pc := ins.A;
      opHalt: running := False;
    end;
  end;
end;

const
  rTotal = 0; rN = 1; rLimit = 2; rX = 3; rSteps = 4; rOne = 5; rTwo = 6; rThree = 7; rLongest = 8;

var
  outerLoop, toEnd, innerLoop, toDone, toOdd, toNext, toKeep, executed: Integer;
begin
  ProgSize := 0;
  Put(opLoadConst, rTotal, 0, 0);
  Put(opLoadConst, rN, 1, 0);
  Put(opLoadConst, rLimit, 10000, 0);
  Put(opLoadConst, rOne, 1, 0);
  Put(opLoadConst, rTwo, 2, 0);
  Put(opLoadConst, rThree, 3, 0);
  Put(opLoadConst, rLongest, 0, 0);
  outerLoop := Put(opJumpLess, 0, rLimit, rN);
  toEnd := outerLoop;
  Put(opMove, rX, rN, 0);
  Put(opLoadConst, rSteps, 0, 0);
  innerLoop := Put(opJumpEqual, 0, rX, rOne);
  toDone := innerLoop;
  toOdd := Put(opJumpOdd, 0, rX, 0);
  Put(opDiv, rX, rX, rTwo);
  toNext := Put(opJump, 0, 0, 0);
  Prog[toOdd].A := Put(opMul, rX, rX, rThree);
  Put(opAdd, rX, rX, rOne);
  Prog[toNext].A := Put(opAdd, rSteps, rSteps, rOne);
  Put(opJump, innerLoop, 0, 0);
  Prog[toDone].A := Put(opAdd, rTotal, rTotal, rSteps);
  toKeep := Put(opJumpLess, 0, rSteps, rLongest);
  Put(opMove, rLongest, rSteps, 0);
  Prog[toKeep].A := Put(opAdd, rN, rN, rOne);
  Put(opJump, outerLoop, 0, 0);
  Prog[toEnd].A := Put(opHalt, 0, 0, 0);
  executed := Run;
  Emit('total ' + IntToStr(Regs[rTotal]) + ' longest ' + IntToStr(Regs[rLongest]) + ' executed ' +
    IntToStr(executed) + ' size ' + IntToStr(ProgSize));
end.
