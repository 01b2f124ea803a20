// A recursive descent parser that evaluates price formulas such as "(12 + 3 * (4 - 1)) * 7", one
// routine per rule of the grammar, the text read a character at a time. The formulas are made by a
// recursive generator first; every result is kept modulo 10007.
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

const
  Modulus = 10007;

var
  Seed: Integer;
  Source: string;
  Position: Integer;
  Current: Char;
  Digits, Blanks: set of Char;

function NextRandom(range: Integer): Integer;
begin
  Seed := (Seed * 1103515245 + 12345) and $7FFFFFFF;
  Result := (Seed div 65536) mod range;
end;

function Formula(depth: Integer): string;
var
  left, right: string;
begin
  if depth = 0 then
    Result := IntToStr(NextRandom(1000))
  else if NextRandom(4) = 0 then
    Result := IntToStr(NextRandom(1000))
  else
    case NextRandom(4) of
      0, 1, 2:
        begin
          left := Formula(depth - 1);
          right := Formula(depth - 1);
          case NextRandom(3) of
            0: Result := left + ' + ' + right;
            1: Result := left + ' - ' + right;
          else
            Result := left + ' * ' + right;
          end;
        end;
    else
      Result := '(' + Formula(depth - 1) + ')';
    end;
end;

procedure Advance;
begin
  Position := Position + 1;
  if Position <= Length(Source) then Current := Source[Position] else Current := #0;
end;

procedure SkipBlanks;
begin
  while Current in Blanks do Advance;
end;

function Expression: Integer; forward;

function Number: Integer;
begin
  Result := 0;
  while Current in Digits do
  begin
    Result := (Result * 10 + Ord(Current) - Ord('0')) mod Modulus;
    Advance;
  end;
  SkipBlanks;
end;

function Factor: Integer;
begin
  if Current = '(' then
  begin
    Advance;
    SkipBlanks;
    Result := Expression;
    if Current <> ')' then RaiseException(erCustomError, 'missing ) at ' + IntToStr(Position));
    Advance;
    SkipBlanks;
  end
  else if Current = '-' then
  begin
    Advance;
    SkipBlanks;
    Result := -Factor;
  end
  else if Current in Digits then
    Result := Number
  else
    RaiseException(erCustomError, 'unexpected character at ' + IntToStr(Position));
end;

function Term: Integer;
begin
  Result := Factor;
  while Current = '*' do
  begin
    Advance;
    SkipBlanks;
    Result := (Result * Factor) mod Modulus;
  end;
end;

function Expression: Integer;
begin
  Result := Term;
  while (Current = '+') or (Current = '-') do
    if Current = '+' then
    begin
      Advance;
      SkipBlanks;
      Result := (Result + Term) mod Modulus;
    end
    else
    begin
      Advance;
      SkipBlanks;
      Result := (Result - Term) mod Modulus;
    end;
end;

function Evaluate(const text: string): Integer;
begin
  Source := text;
  Position := 0;
  Advance;
  SkipBlanks;
  Result := Expression;
  if Position <= Length(Source) then RaiseException(erCustomError, 'text after the end at ' + IntToStr(Position));
end;

var
  formulas: array of string;
  i, round, count, sum, negative, characters: Integer;
begin
  Digits := ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
  Blanks := [' ', #9];
  Seed := 4711;
  count := 600;
  SetLength(formulas, count);
  characters := 0;
  for i := 0 to count - 1 do
  begin
    formulas[i] := Formula(7);
    characters := characters + Length(formulas[i]);
  end;
  sum := 0;
  negative := 0;
  for round := 1 to 15 do
    for i := 0 to count - 1 do
    begin
      if Evaluate(formulas[i]) < 0 then negative := negative + 1;
      sum := (sum * 3 + Evaluate(formulas[i])) mod 1000003;
    end;
  Emit('characters ' + IntToStr(characters) + ' sum ' + IntToStr(sum) + ' negative ' + IntToStr(negative) +
    ' first ' + IntToStr(Evaluate(formulas[0])) + ' last ' + IntToStr(Evaluate(formulas[count - 1])));
end.
